/*
 * Draws text with GDI on the device context borrowed from a drawing context, turning logical
 * coordinates into physical ones at the measurer's scale. The constructor takes the device
 * context, saves its state and selects the clip region, font and background mode. Draw puts out
 * characters, and the destructor restores the state and hands the context back. When the context
 * cannot be had, every step does nothing.
 */
#include "GdiTextRuns.h"

#include <algorithm>
#include <string>

#include "FloatConvert.h"
#include "GdiTextMeasurer.h"
#include "Graphics.h"
#include "Win32Wrap.h"

namespace TavlenLauncher {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Logical to physical pixels, rounded: 10 at scale 1.5 gives 15.
std::int32_t Physical(std::int64_t logical, float scale) {
    return FloatConvert::RoundToInt32(static_cast<float>(logical) * scale);
}

} // namespace

GdiTextRuns::GdiTextRuns(Graphics& g, GdiTextMeasurer& measurer, const IntRect& clip)
    : graphics(g.Get()), measurer(measurer) {
    // A failed call leaves dc null, which Draw and the destructor check before touching it.
    if (GdipGetDC(graphics, &dc) != Ok || dc == nullptr) {
        dc = nullptr;
        return;
    }
    const float scale = measurer.Scale();
    clipLeft = Physical(clip.X, scale);
    // Each edge is converted on its own, so rectangles sharing a logical edge still share a
    // physical one: X 2 and Width 4 at 1.5 give 3 to 9.
    clipRight = Physical(static_cast<std::int64_t>(clip.X) + clip.Width, scale);
    region.reset(Win32Wrap::CreateRectRgn(clipLeft, Physical(clip.Y, scale), clipRight,
                                          Physical(static_cast<std::int64_t>(clip.Y) + clip.Height, scale)));
    // Saved before anything is selected, so RestoreDC puts the region, font and mode back; 0 means
    // saving failed and nothing is restored.
    savedState = Win32Wrap::SaveDC(dc);
    Win32Wrap::SelectClipRgn(dc, region.get());
    Win32Wrap::SelectObject(dc, measurer.Font());
    // No background box behind each character, which would paint over the previous one's overhang.
    Win32Wrap::SetBkMode(dc, TRANSPARENT);
}

GdiTextRuns::~GdiTextRuns() {
    if (dc == nullptr) {
        return;
    }
    if (savedState != 0) {
        Win32Wrap::RestoreDC(dc, savedState);
    }
    GdipReleaseDC(graphics, dc);
}

void GdiTextRuns::Draw(std::wstring_view s, std::int64_t start, std::int64_t end, COLORREF colour, std::int64_t x,
                       std::int64_t y) {
    if (dc == nullptr || s.empty() || start >= end || start >= static_cast<std::int64_t>(s.size())) {
        return;
    }
    const float scale = measurer.Scale();
    std::int64_t penX = Physical(x, scale);
    const std::int32_t penY = Physical(y, scale);
    Win32Wrap::SetTextColor(dc, colour);
    const std::int64_t last = std::min<std::int64_t>(end, static_cast<std::int64_t>(s.size()));
    // A negative start begins at 0.
    for (std::int64_t i = std::max<std::int64_t>(start, 0); i < last; ++i) {
        const wchar_t ch = s[static_cast<std::size_t>(i)];
        ITextMeasurer::CharWidths widths;
        if (!measurer.GetCharWidths(ch, widths)) {
            continue;
        }
        // Characters whose ink lies wholly outside the clip are only advanced
        // over: the clip would discard them anyway. The margin leaves room for
        // smoothing and overhang beyond the ink box.
        const std::int64_t margin = std::max<std::int64_t>(widths.b, 8);
        const std::int64_t inkLeft = penX + widths.a;
        const std::int64_t inkRight = inkLeft + widths.b;
        if (inkRight + margin > clipLeft && inkLeft - margin < clipRight) {
            Win32Wrap::TextOutW(dc, static_cast<std::int32_t>(penX), penY, std::wstring(1, ch), 1);
        }
        // With a 1, b 6 and c 1, the next character starts 8 pixels on.
        penX += static_cast<std::int64_t>(widths.a) + widths.b + widths.c;
    }
}

} // namespace TavlenLauncher
