/*
 * Checks the colour-matrix helper by exact bits and bytes: its byte-to-unit constant, Zero and
 * Identity, how ApplyColorMatrixDirectly converts a colour through a list of matrices, and the
 * order and rounding of Multiply. Diagonal scales red, green and blue by one factor and lets alpha
 * pass; the NoClampBetweenMatrices case shows this by keeping alpha at 255. A parameterised table
 * runs each colour and matrix list through ApplyColorMatrixDirectly. The standalone tests cover
 * every byte value, a NaN entry and the two properties of Multiply.
 */
#include "ColorMatrixHelper.h"
#include "GreyMatrix.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace TavlenLauncher;
using TavlenLauncher::Testing::GreyBlock;

namespace {

ColorMatrix Diagonal(float value) {
    return ColorMatrixHelper::CreateColorMatrixF(1.0f, value, value, value);
}

constexpr Color kWhite = Color::FromArgb(255, 255, 255, 255);

TEST(ColorMatrixHelper, ByteToUnitIsTheSinglePrecisionReciprocal) {
    // The bit pattern is compared rather than the value, so a constant that rounds differently
    // fails here even where a tolerance would let it pass.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ColorMatrixHelper::ByteToUnit), 0x3B808081u);
    // Byte 255 must become exactly 1.0f on the diagonal, and the whole matrix must equal Identity.
    // That way full intensity maps to itself with no rounding error.
    const ColorMatrix white = ColorMatrixHelper::CreateColorMatrix(255, 255, 255, 1.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(white.m[i][i], 1.0f);
    }
    EXPECT_EQ(white, ColorMatrixHelper::Identity());
}

TEST(ColorMatrixHelper, ZeroHasNoConstantTerm) {
    // Zero includes the constant row: every entry of every row is 0, so any colour comes out 0 in
    // every channel, as ZeroGivesTransparentBlack expects.
    const ColorMatrix zero = ColorMatrixHelper::Zero();
    for (const auto& row : zero.m) {
        for (float entry : row) {
            EXPECT_EQ(entry, 0.0f);
        }
    }
}

struct ApplyCase {
    std::string name;
    Color input;
    std::vector<ColorMatrix> matrices;
    Color expected;
};

void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

class ApplyColorMatrixTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyColorMatrixTest, GivesTheExactBytes) {
    const ApplyCase& c = GetParam();
    EXPECT_EQ(ColorMatrixHelper::ApplyColorMatrixDirectly(c.input, c.matrices), c.expected);
}

// Every entry is 2, the constant row included, so even transparent black comes out at 2.0 in every
// channel and must saturate to 255.
ColorMatrix AllTwos() {
    ColorMatrix m;
    for (auto& row : m.m) {
        for (float& entry : row) {
            entry = 2.0f;
        }
    }
    return m;
}

// Bytes 85, 65 and 46 become the red, green and blue factors. Applied to white they reproduce
// those same bytes, as TintOfWhiteIsTheTint checks.
const ColorMatrix kLabel = ColorMatrixHelper::CreateColorMatrix(85, 65, 46, 1.0f);
// These factors are fixed by bit pattern; the HoveredLabel and PressedLabel expected bytes hold
// only for these exact values.
const float kHover = std::bit_cast<float>(0x3F9C28F6u);
const float kPressed = std::bit_cast<float>(0x3F19999Au);

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyColorMatrixTest,
    ::testing::Values(
        ApplyCase{"EmptyArrayKeepsTheColour", Color::FromArgb(12, 34, 56, 78), {}, Color::FromArgb(12, 34, 56, 78)},
        ApplyCase{"TintOfWhiteIsTheTint", kWhite, {kLabel}, Color::FromArgb(255, 85, 65, 46)},
        ApplyCase{"AllTwosSaturateToWhite", Color::FromArgb(0, 0, 0, 0), {AllTwos()}, kWhite},
        ApplyCase{"ZeroGivesTransparentBlack", kWhite, {ColorMatrixHelper::Zero()}, Color::FromArgb(0, 0, 0, 0)},
        // Grey first only scales white by 0.999999, and truncation drops one step.
        ApplyCase{"DisabledLabel", kWhite, {GreyBlock(), kLabel}, Color::FromArgb(255, 84, 64, 45)},
        ApplyCase{"HoveredLabel", kWhite, {Diagonal(kHover), kLabel}, Color::FromArgb(255, 103, 79, 56)},
        ApplyCase{"PressedLabel", kWhite, {Diagonal(kPressed), kLabel}, Color::FromArgb(255, 51, 39, 27)},
        // Nothing is clamped between matrices: white doubled then quartered is 0.5, not 0.25.
        ApplyCase{"NoClampBetweenMatrices", kWhite, {Diagonal(2.0f), Diagonal(0.25f)},
                  Color::FromArgb(255, 127, 127, 127)}),
    [](const auto& info) { return info.param.name; });

// Applies two identity matrices to all 256 byte values, with green running downward while the
// other channels run up. Each channel sees every byte, and the trip from bytes to units and back
// must lose nothing.
TEST(ColorMatrixHelper, IdentityKeepsEveryByte) {
    const std::vector<ColorMatrix> identity{ColorMatrixHelper::Identity(), ColorMatrixHelper::Identity()};
    for (int value = 0; value < 256; ++value) {
        const auto b = static_cast<std::uint8_t>(value);
        const Color color = Color::FromArgb(b, b, static_cast<std::uint8_t>(255 - value), b);
        ASSERT_EQ(ColorMatrixHelper::ApplyColorMatrixDirectly(color, identity), color) << value;
    }
}

// Only the red diagonal is NaN. Red comes out 0 rather than saturating, while the
// default-constructed matrix passes alpha, green and blue of white through unchanged.
TEST(ColorMatrixHelper, NanChannelBecomesZero) {
    ColorMatrix m;
    m.m[0][0] = std::numeric_limits<float>::quiet_NaN();
    const Color result = ColorMatrixHelper::ApplyColorMatrixDirectly(kWhite, std::vector<ColorMatrix>{m});
    EXPECT_EQ(result, Color::FromArgb(255, 0, 255, 255));
}

TEST(ColorMatrixHelper, MultiplyAppliesTheFirstMatrixFirst) {
    // A translation then a scale differs from the scale then the translation.
    ColorMatrix addRed;
    // Row 4 is the constant row: 0.5 is added to red whatever the input.
    addRed.m[4][0] = 0.5f;
    const ColorMatrix half = Diagonal(0.5f);
    const ColorMatrix addThenHalve = ColorMatrixHelper::Multiply(addRed, half);
    const ColorMatrix halveThenAdd = ColorMatrixHelper::Multiply(half, addRed);
    // Multiply(a, b) applies a first. The added 0.5 is then halved to 0.25, while halving first
    // leaves the later 0.5 untouched.
    EXPECT_EQ(addThenHalve.m[4][0], 0.25f);
    EXPECT_EQ(halveThenAdd.m[4][0], 0.5f);
    EXPECT_EQ(addThenHalve.m[0][0], 0.5f);
}

TEST(ColorMatrixHelper, MultiplyRoundsEveryProductSeparately) {
    // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24 rounds (tie to even) to 1 + 2^-11 in single
    // precision; added to -(1 + 2^-11) that gives exactly 0. A fused multiply-add would
    // keep the 2^-24.
    const float onePlus = 1.0f + 0x1p-12f;
    // Starting from Zero leaves only two products in entry [0][0]: a[0][0]*b[0][0] and
    // a[0][1]*b[1][0].
    ColorMatrix a = ColorMatrixHelper::Zero();
    ColorMatrix b = ColorMatrixHelper::Zero();
    a.m[0][0] = -(1.0f + 0x1p-11f);
    b.m[0][0] = 1.0f;
    a.m[0][1] = onePlus;
    b.m[1][0] = onePlus;
    EXPECT_EQ(ColorMatrixHelper::Multiply(a, b).m[0][0], 0.0f);
}

} // namespace
