#pragma once

#include "HashUtil.h"

#include <array>
#include <cstdint>
#include <string>

namespace SkarnPack {

// A digest as the package stores it, written as 32 lowercase hex digits in that
// byte order.
inline std::string StoredDigestHex(const std::array<std::uint64_t, 2>& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : TavlenLauncher::ZSTD::HashUtil::StoredBytes(digest)) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

} // namespace SkarnPack
