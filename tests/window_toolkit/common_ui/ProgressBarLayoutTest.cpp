#include "ProgressBarLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RectangleArea.h"

using namespace TavlenLauncher;
using namespace TavlenLauncher::CommonUI;

namespace {

TEST(ProgressBarLayout, CropWidthIsTheImageWidthTimesTheFractionTruncated) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        std::uint32_t imageWidth;
        float progress;
        std::int32_t crop;
    } cases[] = {
        {660, 0.0f, 0},
        {660, 0.5f, 330},
        {660, 0.06f, 39},          // 39.6
        {660, 0.99999994f, 659},   // the float just below 1: 659.99996
        {660, 1.0f, 660},
        {660, nan, 0},
        {660, 1e30f, 2147483647},
        {660, infinity, 2147483647},
        {660, 3253820.0f, 2147483647},  // 2,147,521,200: just past 2^31
        {660, 3253700.0f, 2147442048},  // still below 2^31: exact in single precision
        {660, -0.5f, -330},        // the bar does not clamp
        {0, nan, 0},
        {1, 0.9999f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressBarLayout::CropWidth(c.imageWidth, c.progress), c.crop)
            << c.imageWidth << " x " << c.progress;
    }
}

TEST(ProgressBarLayout, TheFillSpansTheFractionAndTheGlowShowsOnlyWhollyInsideA716PixelBar) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float progress;
        int fillWidth; // -1: not checked (degenerate layouts)
        bool glow;
    } cases[] = {
        {0.0f, 0, false},
        {32.5f / 716.0f, 32, false}, // glow's left edge on the bar's: not inside
        {33.5f / 716.0f, 33, true},  // first pixel of room on the left
        {0.5f, 358, true},
        {703.5f / 716.0f, 703, true}, // right edge one pixel short of the bar's
        {704.5f / 716.0f, 704, false},
        {1.0f, 716, false},
        {nan, -1, false},
        {1e30f, -1, false},
        {-0.25f, -1, false},
    };
    // Wherever the bar stands in the window.
    const int positions[][2] = {{0, 0}, {18, 40}, {36, 470}, {1000, 3}, {100000, 5000}};
    for (const auto& position : positions) {
        RectangleArea root;
        root.SetPivot({0, 0});
        root.SetSizeDelta({200000, 10000});
        const ProgressBarLayout::Areas areas = ProgressBarLayout::Build(root, position[0], position[1], 716, 16);
        ASSERT_EQ(areas.bar->Parent(), &root);
        ASSERT_EQ(areas.fill->Parent(), areas.bar);
        ASSERT_EQ(areas.glow->Parent(), areas.fill);
        EXPECT_EQ(areas.bar->Rect(), (IntRect{position[0], position[1], 716, 16}));
        for (const Case& c : cases) {
            ProgressBarLayout::Apply(areas, c.progress);
            const std::string where = "bar at " + std::to_string(position[0]) + "," + std::to_string(position[1]) +
                                      ", progress " + std::to_string(c.progress);
            EXPECT_EQ(areas.glow->Active(), c.glow) << where;
            if (c.fillWidth < 0) {
                continue;
            }
            EXPECT_EQ(areas.fill->Rect(), (IntRect{position[0], position[1], c.fillWidth, 16})) << where;
            // 44 x 40, its centre 10 pixels left of the fill's end and level with the bar's middle:
            // it overhangs the 16-pixel bar by 12 above and below.
            EXPECT_EQ(areas.glow->Rect(), (IntRect{position[0] + c.fillWidth - 32, position[1] - 12, 44, 40})) << where;
        }
    }
}

TEST(ProgressBarLayout, GlowRuleAtTheEdgesOfNarrowAndWideBars) {
    struct Case {
        IntRect bar;
        IntRect glow;
        bool shown;
    } cases[] = {
        {{10, 0, 716, 16}, {11, -12, 44, 40}, true},
        {{10, 0, 716, 16}, {10, -12, 44, 40}, false},
        {{10, 0, 716, 16}, {681, -12, 44, 40}, true},   // 671 + 44 = 715 < 716
        {{10, 0, 716, 16}, {682, -12, 44, 40}, false},  // 672 + 44 = 716
        {{0, 0, 45, 16}, {0, -12, 44, 40}, false},
        {{0, 0, 46, 16}, {1, -12, 44, 40}, true},       // the narrowest bar that can show it
        {{2147483600, 0, 100, 16}, {-2147483647 - 1, 0, 44, 40}, false},
        {{-2147483647 - 1, 0, 2147483647, 16}, {2147483647, 0, 44, 40}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressBarLayout::GlowShown(c.bar, c.glow), c.shown) << c.bar.X << " " << c.glow.X;
    }
}

} // namespace
