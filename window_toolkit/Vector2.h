#pragma once

namespace TavlenLauncher {

// A pair of single-precision floats in logical pixels or in fractions.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    friend bool operator==(const Vector2&, const Vector2&) = default;
};

} // namespace TavlenLauncher
