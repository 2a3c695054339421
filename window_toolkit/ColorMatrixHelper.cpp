/*
 * Builds 5 x 5 colour matrices, multiplies them, and applies a chain of them to a single colour on
 * the CPU. Byte channels are turned into units by multiplying with ByteToUnit. The colour is then
 * transformed as the column vector (R, G, B, A, 1) and clamped back to bytes by truncation.
 */
#include "ColorMatrixHelper.h"

#include <cmath>

namespace TavlenLauncher {

// Fails the build if padding made the struct larger than its 25 floats.
static_assert(sizeof(ColorMatrix) == 25 * sizeof(float));

ColorMatrix ColorMatrixHelper::Identity() {
    return ColorMatrix{};
}

ColorMatrix ColorMatrixHelper::Zero() {
    ColorMatrix result;
    for (auto& row : result.m) {
        for (float& entry : row) {
            entry = 0.0f;
        }
    }
    return result;
}

// A diagonal scaling matrix: each channel is multiplied by its factor and no offset is added;
// alpha 0.5, for example, halves opacity.
ColorMatrix ColorMatrixHelper::CreateColorMatrixF(float alpha, float r, float g, float b) {
    ColorMatrix result = Zero();
    result.m[0][0] = r;
    result.m[1][1] = g;
    result.m[2][2] = b;
    result.m[3][3] = alpha;
    result.m[4][4] = 1.0f;
    return result;
}

// Byte values become factors: 255 gives about 1.0, 128 gives about 0.502.
ColorMatrix ColorMatrixHelper::CreateColorMatrix(int r, int g, int b, float alpha) {
    const float red = static_cast<float>(r) * ByteToUnit;
    const float green = static_cast<float>(g) * ByteToUnit;
    const float blue = static_cast<float>(b) * ByteToUnit;
    return CreateColorMatrixF(alpha, red, green, blue);
}

ColorMatrix ColorMatrixHelper::Multiply(const ColorMatrix& a, const ColorMatrix& b) {
    ColorMatrix result;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 5; ++k) {
                // Two statements keep product and sum rounded separately even if a
                // compiler were allowed to contract.
                const float product = a.m[i][k] * b.m[k][j];
                sum = sum + product;
            }
            result.m[i][j] = sum;
        }
    }
    return result;
}

namespace {

std::uint8_t UnitToByte(float value) {
    if (!(value >= 0.0f)) { // NaN as well as negatives
        value = 0.0f;
    } else if (value > 1.0f) {
        value = 1.0f;
    }
    const float scaled = value * 255.0f;
    // Truncates rather than rounds: 0.5 scales to 127.5 and gives 127.
    return static_cast<std::uint8_t>(static_cast<int>(scaled));
}

} // namespace

Color ColorMatrixHelper::ApplyColorMatrixDirectly(Color color, std::span<const ColorMatrix> matrices) {
    if (matrices.empty()) {
        return color;
    }
    float v[5] = {
        static_cast<float>(color.R) * ByteToUnit,
        static_cast<float>(color.G) * ByteToUnit,
        static_cast<float>(color.B) * ByteToUnit,
        static_cast<float>(color.A) * ByteToUnit,
        1.0f,
    };
    for (const ColorMatrix& matrix : matrices) {
        float w[5];
        // Each output channel i is row i of the matrix times the current vector, so the colour is
        // a column vector here.
        for (int i = 0; i < 5; ++i) {
            float sum = 0.0f;
            for (int k = 0; k < 5; ++k) {
                const float product = matrix.m[i][k] * v[k];
                sum = sum + product;
            }
            w[i] = sum;
        }
        // Forces the fifth component back to 1 whatever the matrix's last row says, so the next
        // matrix's offset column adds at full weight.
        w[4] = 1.0f;
        for (int i = 0; i < 5; ++i) {
            v[i] = w[i];
        }
    }
    return Color::FromArgb(UnitToByte(v[3]), UnitToByte(v[0]), UnitToByte(v[1]), UnitToByte(v[2]));
}

} // namespace TavlenLauncher
