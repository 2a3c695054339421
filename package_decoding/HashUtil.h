#pragma once

#include <cstdint>
#include <span>

namespace TavlenLauncher::ZSTD {

class HashUtil {
public:
    // True when the first 16 bytes of a and b hold the same stored digest; bytes
    // beyond them are ignored. A span shorter than 16 bytes throws std::out_of_range.
    static bool HashEqual_128(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
};

} // namespace TavlenLauncher::ZSTD
