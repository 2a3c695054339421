#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace TavlenLauncher::Installer {

// Standard Base64 (alphabet A-Z a-z 0-9 + /, padded with "=", no line breaks),
// as the install configuration records the installer's file name.
class Base64 {
public:
    static std::string Encode(std::span<const std::uint8_t> bytes);
};

} // namespace TavlenLauncher::Installer
