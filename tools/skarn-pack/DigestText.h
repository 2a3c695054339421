#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace SkarnPack {

// A digest as the package stores it (low half little-endian, then high half
// little-endian), written as 32 lowercase hex digits in that byte order.
inline std::string StoredDigestHex(const std::array<std::uint64_t, 2>& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint64_t half : digest) {
        for (int byte = 0; byte < 8; ++byte) {
            const auto value = static_cast<unsigned>((half >> (8 * byte)) & 0xFF);
            text += digits[value >> 4];
            text += digits[value & 0xF];
        }
    }
    return text;
}

} // namespace SkarnPack
