/*
 * An ARGB colour of four byte channels, packed into and out of a 32-bit value with alpha in the
 * top byte.
 */
#pragma once

#include <cstdint>

namespace TavlenLauncher {

// A straight-alpha ARGB colour.
struct Color {
    std::uint8_t A = 0;
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;

    static constexpr Color FromArgb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return Color{a, r, g, b};
    }
    static constexpr Color FromArgb(std::uint32_t argb) {
        // Example: 0x80FF0000 gives A=0x80, R=0xFF, G=0, B=0; each cast keeps only the low byte of
        // its shift.
        return Color{static_cast<std::uint8_t>(argb >> 24), static_cast<std::uint8_t>(argb >> 16),
                     static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb)};
    }
    constexpr std::uint32_t ToArgb() const {
        return (static_cast<std::uint32_t>(A) << 24) | (static_cast<std::uint32_t>(R) << 16) |
               (static_cast<std::uint32_t>(G) << 8) | B;
    }

    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace TavlenLauncher
