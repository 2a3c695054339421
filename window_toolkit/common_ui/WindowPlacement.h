#pragma once

#include <cstdint>

namespace TavlenLauncher::CommonUI {

// Where a window goes so that its visible panel is centred: in a monitor's work
// area, or over another window's panel. Window rectangles are physical pixels;
// margins (the transparent band around a panel) are subtracted as they are,
// unscaled. 32-bit signed arithmetic throughout; sums that leave the range wrap
// around instead of being undefined.
class WindowPlacement {
public:
    // left, top, right, bottom, as Win32 lays out a RECT.
    struct Rect {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
    };
    struct Position {
        std::int32_t x = 0;
        std::int32_t y = 0;
        friend bool operator==(const Position&, const Position&) = default;
    };

    // The visible panel of a window: its rectangle less the margins.
    static Rect Panel(const Rect& window, const Rect& margins);

    // The panel centred in work; halves are truncated toward zero.
    static Position CenterOnWorkArea(const Rect& window, const Rect& margins, const Rect& work);

    // (ownerDpi / 96) / (selfDpi / 96) in single precision: exactly 1 at equal DPI.
    static float DpiRatio(std::uint32_t ownerDpi, std::uint32_t selfDpi);

    // The panel centred over the owner's panel, the window's own panel counted
    // ratio times; the offsets are single-precision and truncated toward zero
    // (NaN gives 0, out of range saturates).
    static Position CenterOnPanel(const Rect& window, const Rect& margins, const Rect& owner, const Rect& ownerMargins,
                                  float ratio);
};

} // namespace TavlenLauncher::CommonUI
