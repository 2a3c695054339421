/*
 * Converts 128-bit digests between two 64-bit words and their 16 stored bytes, little-endian and
 * low word first on any host byte order, and compares stored digests word by word.
 */
#include "HashUtil.h"

#include <stdexcept>

namespace TavlenLauncher::ZSTD {

namespace {

std::uint64_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // offset + 8 must fit: reading at offset 8 needs 16 bytes, so a 15-byte span throws.
    if (bytes.size() < offset + 8) throw std::out_of_range("A stored digest needs 16 bytes");
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(bytes[offset + i]) << (8 * i);
    return value;
}

} // namespace

std::array<std::uint8_t, 16> HashUtil::StoredBytes(const std::array<std::uint64_t, 2>& digest) {
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t half = 0; half < 2; ++half)
        for (std::size_t i = 0; i < 8; ++i) bytes[half * 8 + i] = static_cast<std::uint8_t>(digest[half] >> (8 * i));
    return bytes;
}

bool HashUtil::HashEqual_128(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    if (ReadWord(a, 0) != ReadWord(b, 0)) return false;
    return ReadWord(a, 8) == ReadWord(b, 8);
}

} // namespace TavlenLauncher::ZSTD
