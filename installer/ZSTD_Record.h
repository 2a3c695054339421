#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace TavlenLauncher::Installer {

// One entry of the launcher package's directory.
struct ZSTD_Record {
    std::wstring name;                  // relative path, forward slashes
    std::array<std::uint8_t, 16> hash{}; // XXH3-128, low half then high half, little-endian
    std::int32_t size = 0;              // uncompressed bytes
};

} // namespace TavlenLauncher::Installer
