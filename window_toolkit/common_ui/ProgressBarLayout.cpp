/*
 * Builds the bar, fill and glow areas as a parent-child chain and lays them out for a progress
 * value; it also gives a fill image's crop width.
 */
#include "ProgressBarLayout.h"

#include "FloatConvert.h"
#include "RectangleArea.h"

namespace TavlenLauncher::CommonUI {

ProgressBarLayout::Areas ProgressBarLayout::Build(RectangleArea& parent, int x, int y, int w, int h) {
    Areas areas;
    areas.bar = parent.NewChild(x, y, w, h);
    areas.fill = areas.bar->NewChild(AnchorPresets::StretchAll);
    // As a child of the fill, the glow follows the fill's right end whenever Apply moves its
    // anchor.
    areas.glow = areas.fill->NewChild(AnchorPresets::MiddleRight);
    areas.glow->SetSizeDelta({static_cast<float>(GlowWidth), static_cast<float>(GlowHeight)});
    areas.glow->SetAnchoredPosition({static_cast<float>(GlowShift), 0.0f});
    return areas;
}

void ProgressBarLayout::Apply(const Areas& areas, float progress) {
    areas.fill->SetAnchorMax({progress, 1.0f});
    areas.glow->SetActive(GlowShown(areas.bar->Rect(), areas.glow->Rect()));
}

std::int32_t ProgressBarLayout::CropWidth(std::uint32_t imageWidth, float progress) {
    return FloatConvert::TruncateToInt32(static_cast<float>(imageWidth) * progress);
}

bool ProgressBarLayout::GlowShown(const IntRect& bar, const IntRect& glow) {
    // 64-bit: saturated rectangles must not overflow.
    const std::int64_t left = static_cast<std::int64_t>(glow.X) - bar.X;
    // Bar at X 100, width 300, glow at X 150: left is 50, and 50 + 44 = 94 < 300, so the glow is
    // shown.
    return left > 0 && left + GlowWidth < bar.Width;
}

} // namespace TavlenLauncher::CommonUI
