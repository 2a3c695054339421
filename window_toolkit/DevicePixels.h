#pragma once

#include "IntRect.h"

namespace TavlenLauncher {

// Where a logical rectangle lands on the back buffer's pixels at a scale.
class DevicePixels {
public:
    // A rectangle in logical pixels, with fractions.
    struct Rect {
        float X = 0.0f;
        float Y = 0.0f;
        float Width = 0.0f;
        float Height = 0.0f;
        friend bool operator==(const Rect&, const Rect&) = default;
    };

    // The rectangle moved onto whole device pixels, given back in logical pixels:
    // each edge at the device pixel nearest to it (halves to even, as the back
    // buffer's size is rounded), and an extent of at least one device pixel
    // where the logical extent is positive. A stretched image drawn into it covers
    // exactly those pixels. Drawn into the rectangle as it is, a one-pixel line
    // at scale 1.25 spans 1.25 device pixels from a fraction: depending on where
    // it starts, the drawing library puts it on one row, on the next, or on none.
    // An empty or negative extent stays as it is (nothing to draw).
    static Rect Snap(const IntRect& logical, float scale);
};

} // namespace TavlenLauncher
