#pragma once

#include "ColorMatrix.h"

#include <bit>

namespace TavlenLauncher::Testing {

// Red, green and blue each become the average of the three; 0.333333 is not one third.
inline ColorMatrix GreyBlock() {
    ColorMatrix grey;
    const float third = std::bit_cast<float>(0x3EAAAA9Fu);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            grey.m[i][j] = third;
        }
    }
    return grey;
}

} // namespace TavlenLauncher::Testing
