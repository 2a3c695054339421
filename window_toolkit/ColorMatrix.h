#pragma once

namespace TavlenLauncher {

// 5 x 5 single-precision colour matrix, m[row][column], laid out exactly as the
// drawing library's own so that it can be handed over unchanged. Identity when
// made without arguments.
struct ColorMatrix {
    float m[5][5] = {
        {1, 0, 0, 0, 0},
        {0, 1, 0, 0, 0},
        {0, 0, 1, 0, 0},
        {0, 0, 0, 1, 0},
        {0, 0, 0, 0, 1},
    };

    friend bool operator==(const ColorMatrix&, const ColorMatrix&) = default;
};

} // namespace TavlenLauncher
