#pragma once

#include <cstdint>

namespace TavlenLauncher {

// An absolute rectangle in logical pixels, origin at the window's top-left, y downward.
struct IntRect {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    // Half-open on both axes, so an empty or negative rectangle contains nothing.
    bool Contains(std::int32_t px, std::int32_t py) const {
        return static_cast<std::int64_t>(X) <= px && px < static_cast<std::int64_t>(X) + Width &&
               static_cast<std::int64_t>(Y) <= py && py < static_cast<std::int64_t>(Y) + Height;
    }

    friend bool operator==(const IntRect&, const IntRect&) = default;
};

} // namespace TavlenLauncher
