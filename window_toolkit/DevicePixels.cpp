/*
 * Snaps a logical rectangle onto device-pixel edges one axis at a time. Each edge is rounded on
 * its own, so two rectangles sharing a logical edge also share the snapped one.
 */
#include "DevicePixels.h"

#include <cstdint>

#include "FloatConvert.h"

namespace TavlenLauncher {

namespace {

// One axis: the start and the extent in logical pixels, snapped.
void SnapAxis(std::int32_t start, std::int32_t extent, float scale, float& snappedStart, float& snappedExtent) {
    if (extent <= 0) {
        snappedStart = static_cast<float>(start);
        snappedExtent = static_cast<float>(extent);
        return;
    }
    // Example at scale 1.25: start 3, extent 1 gives device edges round(3.75)=4 and round(5.0)=5,
    // so the snapped start is 3.2 and the extent 0.8.
    const std::int64_t first = FloatConvert::RoundToInt32(static_cast<float>(start) * scale);
    // Start plus extent is summed in 64 bits so it cannot overflow int32.
    std::int64_t end = FloatConvert::RoundToInt32(static_cast<float>(static_cast<std::int64_t>(start) + extent) * scale);
    if (end <= first) {
        end = first + 1;
    }
    snappedStart = static_cast<float>(first) / scale;
    snappedExtent = static_cast<float>(end - first) / scale;
}

} // namespace

DevicePixels::Rect DevicePixels::Snap(const IntRect& logical, float scale) {
    Rect snapped;
    // A zero, negative or NaN scale returns the rectangle unsnapped.
    if (!(scale > 0.0f)) {
        return {static_cast<float>(logical.X), static_cast<float>(logical.Y), static_cast<float>(logical.Width),
                static_cast<float>(logical.Height)};
    }
    SnapAxis(logical.X, logical.Width, scale, snapped.X, snapped.Width);
    SnapAxis(logical.Y, logical.Height, scale, snapped.Y, snapped.Height);
    return snapped;
}

} // namespace TavlenLauncher
