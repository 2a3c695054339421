/*
 * Builds a progress bar from three laid-out areas, each carrying an image, and keeps the fill and
 * glow matched to the progress value. Create takes the areas from the layout, gives them their
 * images and shows the bar at 0. After any change of progress, UpdateProgress must run again,
 * since it both moves the areas and recrops the fill image.
 */
#include "ProgressBar.h"

#include "ProgressBarLayout.h"
#include "ResMgr.h"

namespace TavlenLauncher::CommonUI {

using namespace Gdiplus::DllExports;

ProgressBar* ProgressBar::Create(RectangleArea& parent, int x, int y, int w, int h) {
    const ProgressBarLayout::Areas areas = ProgressBarLayout::Build(parent, x, y, w, h);
    ProgressBar* bar = areas.bar->GetOrAddComponent<ProgressBar>();
    bar->background = areas.bar->GetOrAddComponent<RawImage>();
    bar->background->bitmap = ResMgr::GetBitmap("PROGRESS_BG");
    bar->fill = areas.fill->GetOrAddComponent<RawImage>();
    bar->fill->bitmap = ResMgr::GetBitmap("PROGRESS_FG");
    bar->glow = areas.glow->GetOrAddComponent<RawImage>();
    bar->glow->bitmap = ResMgr::GetBitmap("PROGRESS_EFF");
    bar->progress = 0.0f;
    bar->UpdateProgress();
    return bar;
}

void ProgressBar::UpdateProgress() {
    ProgressBarLayout::Apply({Area(), fill->Area(), glow->Area()}, progress);
    // The fill shows the left part of the image, drawn into the fill area: not
    // the whole image squeezed.
    Gdiplus::GpBitmap* image = fill->bitmap != nullptr ? fill->bitmap : RawImage::DefaultBitmap();
    // The size measured is the one of the image actually drawn: the default one when the fill has
    // none.
    UINT width = 0;
    UINT height = 0;
    ThrowIfFailed(GdipGetImageWidth(image, &width));
    ThrowIfFailed(GdipGetImageHeight(image, &height));
    // Only the width shrinks with progress; the full height is kept.
    fill->sourceRect = SourceRect{0.0f, 0.0f, static_cast<float>(ProgressBarLayout::CropWidth(width, progress)),
                                  static_cast<float>(height)};
}

} // namespace TavlenLauncher::CommonUI
