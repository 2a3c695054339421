#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace TavlenLauncher::ZSTD {

class HashUtil {
public:
    // A digest in the order packages store it: the low word, then the high word,
    // each little-endian. Everything that writes or prints a stored digest uses it.
    static std::array<std::uint8_t, 16> StoredBytes(const std::array<std::uint64_t, 2>& digest);

    // True when the first 16 bytes of a and b hold the same stored digest; bytes
    // beyond them are ignored. A span shorter than 16 bytes throws std::out_of_range.
    static bool HashEqual_128(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
};

} // namespace TavlenLauncher::ZSTD
