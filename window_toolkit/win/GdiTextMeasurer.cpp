/*
 * Measures character ABC widths with a GDI font built to match the scale of a GDI+ graphics.
 * ScaleOf reads the horizontal scale from the world transform. The constructor selects a font made
 * at that scale times 96 DPI into a memory DC. GetCharWidths then caches each character's result,
 * whether the measurement succeeded or failed.
 */
#include "GdiTextMeasurer.h"

#include <cmath>

#include "Graphics.h"
#include "Win32Wrap.h"

namespace TavlenLauncher {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// A null graphics, any failed call, or a scale that is not finite and positive yields 1, so the
// font is then made for 96 DPI.
float GdiTextMeasurer::ScaleOf(Graphics* g) {
    if (g == nullptr) {
        return 1.0f;
    }
    GpMatrix* created = nullptr;
    if (GdipCreateMatrix(&created) != Ok || created == nullptr) {
        return 1.0f;
    }
    const UniqueGpMatrix matrix(created);
    REAL elements[6] = {};
    if (GdipGetWorldTransform(g->Get(), matrix.get()) != Ok || GdipGetMatrixElements(matrix.get(), elements) != Ok) {
        return 1.0f;
    }
    // elements[0] is the matrix's horizontal scale; for example, a transform that scales by 1.5
    // yields a font for 144 DPI.
    const float scale = elements[0];
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

GdiTextMeasurer::GdiTextMeasurer(Graphics* g, GpFont* textFont)
    : scale(ScaleOf(g)), dc(Win32Wrap::CreateCompatibleDC(nullptr)),
      font(DpiAwareFontHelper::GetHfontForDpi(textFont, scale * 96.0f)) {
    if (dc && font) {
        // The font is selected only when both the DC and the font exist; otherwise every character
        // is recorded as unmeasured.
        selectedFont = ScopedSelectObject(dc.get(), font.get());
    }
}

bool GdiTextMeasurer::GetCharWidths(wchar_t ch, CharWidths& widths) {
    const auto found = cache.find(ch);
    if (found != cache.end()) {
        widths = found->second.widths;
        return found->second.measured;
    }
    Entry entry{false, {}};
    if (dc && font) {
        Win32Wrap::ABC abc{};
        if (Win32Wrap::GetCharABCWidthsW(dc.get(), static_cast<std::uint16_t>(ch), static_cast<std::uint16_t>(ch),
                                         std::span(&abc, 1))) {
            entry = {true, {abc.abcA, static_cast<std::int32_t>(abc.abcB), abc.abcC}};
        }
    }
    // Failures are cached as well, so GDI is asked about each character only once.
    cache.emplace(ch, entry);
    widths = entry.widths;
    return entry.measured;
}

} // namespace TavlenLauncher
