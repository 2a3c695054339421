#pragma once

#include <cstdint>

#include "IntRect.h"

namespace TavlenLauncher {
class RectangleArea;
} // namespace TavlenLauncher

namespace TavlenLauncher::CommonUI {

// The geometry of the progress bar: the fill spans the fraction of the bar from
// its left edge, and the glow rides on the fill's right end, shown only while it
// lies wholly inside the bar.
class ProgressBarLayout {
public:
    static constexpr int GlowWidth = 44;
    static constexpr int GlowHeight = 40;
    // The glow's centre stands this far from the fill's right end (left of it),
    // so its left edge is 32 pixels left of that end.
    static constexpr int GlowShift = -10;

    struct Areas {
        RectangleArea* bar = nullptr;
        RectangleArea* fill = nullptr;
        RectangleArea* glow = nullptr;
    };

    // The bar's area at (x, y) of parent, w x h; the fill stretched over the bar;
    // the glow at the middle of the fill's right end.
    static Areas Build(RectangleArea& parent, int x, int y, int w, int h);

    // Lays the fill out over progress of the bar (not clamped) and shows the glow
    // only while it lies wholly inside the bar.
    static void Apply(const Areas& areas, float progress);

    // How many pixels of a fill image imageWidth wide the fraction shows:
    // truncated toward zero, NaN gives 0, 2^31 or more gives 2,147,483,647.
    static std::int32_t CropWidth(std::uint32_t imageWidth, float progress);

    // The glow's left edge g, measured from the bar's left edge, must be past 0
    // and g + its width short of the bar's width.
    static bool GlowShown(const IntRect& bar, const IntRect& glow);
};

} // namespace TavlenLauncher::CommonUI
