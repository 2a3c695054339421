/*
 * Tests DevicePixels::Snap, which maps an integer logical rectangle and a display scale to a float
 * rectangle whose edges, times the scale, fall on whole device pixels. OnWholePixels scales each
 * edge back out and rounds it. It fails if any edge is more than 1e-3 from a whole number, and
 * otherwise hands the rounded edges to the table comparison. The second test covers inputs Snap
 * returns as given: a width or height of zero or less, and a scale of 0 or NaN.
 */
#include "DevicePixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace TavlenLauncher;

namespace {

// The device pixels a snapped rectangle covers: its edges times the scale,
// each of which must be a whole number (within float rounding).
struct DeviceEdges {
    long left, top, right, bottom;
    friend bool operator==(const DeviceEdges&, const DeviceEdges&) = default;
};

::testing::AssertionResult OnWholePixels(const DevicePixels::Rect& r, float scale, DeviceEdges& edges) {
    // Right and bottom come from X + Width and Y + Height, so a wrong width or height shows up as
    // an edge that misses a whole pixel.
    const float values[] = {r.X * scale, r.Y * scale, (r.X + r.Width) * scale, (r.Y + r.Height) * scale};
    long whole[4];
    for (int i = 0; i < 4; ++i) {
        whole[i] = std::lround(values[i]);
        if (std::fabs(values[i] - static_cast<float>(whole[i])) > 1e-3f) {
            return ::testing::AssertionFailure() << "edge " << i << " at device " << values[i];
        }
    }
    edges = {whole[0], whole[1], whole[2], whole[3]};
    return ::testing::AssertionSuccess();
}

TEST(DevicePixels, EveryRectangleLandsOnWholeDevicePixelsAndAThinOneOnAtLeastOne) {
    const struct {
        const char* name;
        IntRect logical;
        float scale;
        DeviceEdges device;
    } cases[] = {
        {"scale 1 keeps the rectangle", {198, 392, 56, 1}, 1.0f, {198, 392, 254, 393}},
        // The user-agreement link's underline: 490 to 491.25 rows at 125 %.
        {"underline at 1.25", {198, 392, 56, 1}, 1.25f, {248, 490, 318, 491}},
        {"underline a row lower at 1.25", {198, 393, 56, 1}, 1.25f, {248, 491, 318, 492}},
        {"privacy underline at 1.25", {271, 392, 56, 1}, 1.25f, {339, 490, 409, 491}},
        // 588 to 589.5: the half goes to the even 590.
        {"underline at 1.5", {198, 392, 56, 1}, 1.5f, {297, 588, 381, 590}},
        {"underline at 1.75", {198, 392, 56, 1}, 1.75f, {346, 686, 444, 688}},
        {"underline at 2", {198, 392, 56, 1}, 2.0f, {396, 784, 508, 786}},
        {"a column at 1.25", {198, 300, 1, 56}, 1.25f, {248, 375, 249, 445}},
        // Half a device pixel rounds to none; it keeps one.
        {"one pixel at half scale", {1, 1, 1, 1}, 0.5f, {0, 0, 1, 1}},
        {"the background at 1.25", {0, 0, 752, 458}, 1.25f, {0, 0, 940, 572}},
        {"negative position", {-5, -3, 10, 1}, 1.25f, {-6, -4, 6, -2}},
    };
    // The expected edges agree with rounding each scaled logical edge to the nearest whole pixel,
    // halves to even. At 1.25, x 198 gives 247.5 and so 248, and x 254 gives 317.5 and so 318. At
    // 1.75 the left edge 346.5 goes to 346. In the negative case the bottom, -2 times 1.25 = -2.5,
    // goes to -2.
    for (const auto& c : cases) {
        const DevicePixels::Rect snapped = DevicePixels::Snap(c.logical, c.scale);
        DeviceEdges edges{};
        // ASSERT rather than EXPECT, because comparing edges that are not whole would be
        // meaningless.
        ASSERT_TRUE(OnWholePixels(snapped, c.scale, edges)) << c.name;
        EXPECT_EQ(edges, c.device) << c.name << ": " << edges.left << ", " << edges.top << ", " << edges.right
                                   << ", " << edges.bottom;
    }
}

TEST(DevicePixels, NothingToDrawOrNoScaleLeavesTheRectangleAsItIs) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        IntRect logical;
        float scale;
    } cases[] = {
        {"no width", {10, 20, 0, 5}, 1.25f},
        {"negative height", {10, 20, 5, -1}, 1.25f},
        {"scale 0", {10, 20, 5, 1}, 0.0f},
        {"scale NaN", {10, 20, 5, 1}, nan},
    };
    for (const auto& c : cases) {
        const DevicePixels::Rect snapped = DevicePixels::Snap(c.logical, c.scale);
        // Which members are checked depends on which input is bad. An empty width keeps X and
        // Width, and an empty height keeps Y and Height. With a real size, a scale of 0 or NaN
        // returns the logical rectangle as floats.
        if (c.logical.Width <= 0) {
            EXPECT_EQ(snapped.X, 10.0f) << c.name;
            EXPECT_EQ(snapped.Width, static_cast<float>(c.logical.Width)) << c.name;
        } else if (c.logical.Height <= 0) {
            EXPECT_EQ(snapped.Y, 20.0f) << c.name;
            EXPECT_EQ(snapped.Height, static_cast<float>(c.logical.Height)) << c.name;
        } else {
            EXPECT_EQ(snapped, (DevicePixels::Rect{10.0f, 20.0f, 5.0f, 1.0f})) << c.name;
        }
    }
}

} // namespace
