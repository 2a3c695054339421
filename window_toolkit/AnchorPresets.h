/*
 * Sixteen anchor presets, numbered 0 to 15 on a 32-bit base: nine fixed positions named by row and
 * column, then seven stretch presets.
 */
#pragma once

#include <cstdint>

namespace TavlenLauncher {

enum class AnchorPresets : std::uint32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
    StretchTop = 9,
    StretchMiddle = 10,
    StretchBottom = 11,
    StretchLeft = 12,
    StretchCenter = 13,
    StretchRight = 14,
    StretchAll = 15,
};

} // namespace TavlenLauncher
