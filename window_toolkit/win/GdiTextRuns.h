#pragma once

#include <cstdint>
#include <string_view>

#include "GdiPlus.h"
#include "IntRect.h"
#include "WinHandles.h"

namespace TavlenLauncher {

class GdiTextMeasurer;
class Graphics;

// The text field's characters put out through GDI onto a drawing context's
// device context, one at a time in the measurer's font (made for the physical
// DPI), each advancing the pen by its full width; a character without widths
// is neither drawn nor advanced over. The output is clipped to a rectangle set
// on the device context itself, whatever the drawing context's own clip.
//
// All runs of a frame go out in one visit to the device context, since the
// drawing library copies the frame into it and back at each visit: while the
// runs are open, no drawing-library call may touch the drawing context.
// Nothing is drawn when the device context cannot be had.
class GdiTextRuns {
public:
    // clip in logical pixels, made physical at the measurer's scale corner by corner.
    GdiTextRuns(Graphics& g, GdiTextMeasurer& measurer, const IntRect& clip);
    GdiTextRuns(const GdiTextRuns&) = delete;
    GdiTextRuns& operator=(const GdiTextRuns&) = delete;
    ~GdiTextRuns();

    // s[start, end) (cut to the string) with the pen starting at logical (x, y)
    // and the text's top-left there.
    void Draw(std::wstring_view s, std::int64_t start, std::int64_t end, COLORREF colour, std::int64_t x,
              std::int64_t y);

private:
    Gdiplus::GpGraphics* graphics;
    GdiTextMeasurer& measurer;
    HDC dc = nullptr;
    std::int32_t clipLeft = 0;
    std::int32_t clipRight = 0;
    UniqueHRgn region;
    // The device context's state before the runs: restored, the region and the
    // font leave it before either is deleted.
    int savedState = 0;
};

} // namespace TavlenLauncher
