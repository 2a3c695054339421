#pragma once

#include <span>

#include "Color.h"
#include "ColorMatrix.h"

namespace TavlenLauncher {

class ColorMatrixHelper {
public:
    // The single-precision 1/255 (bits 0x3B808081); channels are multiplied by it, never divided by 255.
    static constexpr float ByteToUnit = 0.003921569f;

    static ColorMatrix Identity();
    static ColorMatrix Zero();
    static ColorMatrix CreateColorMatrixF(float alpha, float r, float g, float b);
    static ColorMatrix CreateColorMatrix(int r, int g, int b, float alpha);
    // Drawing through the result applies a first, then b.
    static ColorMatrix Multiply(const ColorMatrix& a, const ColorMatrix& b);
    static Color ApplyColorMatrixDirectly(Color color, std::span<const ColorMatrix> matrices);
};

} // namespace TavlenLauncher
