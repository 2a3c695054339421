/*
 * Turns a GDI+ font into a GDI LOGFONT and HFONT sized for a given DPI. SizeInPoints converts the
 * font's size to points from whatever unit it uses. GetLogFontForDpi scales those points to device
 * pixels and copies the style and family name. GetHfontForDpi passes that LOGFONT to
 * CreateFontIndirect and wraps the new font in an owning handle.
 */
#include "DpiAwareFontHelper.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "FloatConvert.h"

namespace TavlenLauncher {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// A logical pixel is a 96th of an inch, whatever the monitor: the window's own
// scale is applied through the DPI the font is made for.
float SizeInPoints(GpFont* font) {
    REAL size = 0.0f;
    Unit unit = UnitPixel;
    // If either query fails the size counts as 0 points, and the rest of the LOGFONT is still
    // filled in.
    if (GdipGetFontSize(font, &size) != Ok || GdipGetFontUnit(font, &unit) != Ok) {
        return 0.0f;
    }
    switch (unit) {
    case UnitPoint:
        return size;
    case UnitInch:
        return size * 72.0f;
    case UnitDocument:
        return size * 72.0f / 300.0f;
    case UnitMillimeter:
        return size * 72.0f / 25.4f;
    default: // world, display and pixel units are logical pixels here
        // Example: a 16-unit pixel font is 16 x 72 / 96 = 12 points.
        return size * 72.0f / 96.0f;
    }
}

} // namespace

LOGFONTW DpiAwareFontHelper::GetLogFontForDpi(GpFont* font, float dpi) {
    LOGFONTW logFont{};
    // Example: 12 points at 144 DPI gives 12 x 144 / 72 + 0.5 = 24.5, truncated to 24, so lfHeight
    // is -24. The added 0.5 rounds positive sizes to the nearest pixel, and the negative sign asks
    // GDI for character height rather than cell height.
    const float height = SizeInPoints(font) * dpi / 72.0f + 0.5f;
    const std::int64_t truncated = FloatConvert::TruncateToInt32(height);
    // The value is negated in 64 bits, so a truncated value at the int32 minimum cannot overflow,
    // and the clamp keeps the result within LONG.
    logFont.lfHeight = static_cast<LONG>(std::clamp<std::int64_t>(-truncated, std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
    INT style = FontStyleRegular;
    // The status is not checked, which is why style starts as regular.
    GdipGetFontStyle(font, &style);
    logFont.lfWeight = (style & FontStyleBold) != 0 ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (style & FontStyleItalic) != 0 ? 1 : 0;
    logFont.lfUnderline = (style & FontStyleUnderline) != 0 ? 1 : 0;
    logFont.lfStrikeOut = (style & FontStyleStrikeout) != 0 ? 1 : 0;
    logFont.lfCharSet = DEFAULT_CHARSET;
    GpFontFamily* family = nullptr;
    if (GdipGetFamily(font, &family) == Ok && family != nullptr) {
        // The family from GdipGetFamily is deleted when this block ends, after its name has been
        // copied out.
        const UniqueGpFontFamily owner(family);
        WCHAR name[LF_FACESIZE] = {};
        if (GdipGetFamilyName(family, name, ::GetUserDefaultUILanguage()) == Ok) {
            // At most 31 units and the terminator.
            std::copy_n(name, LF_FACESIZE - 1, logFont.lfFaceName);
            logFont.lfFaceName[LF_FACESIZE - 1] = L'\0';
        }
    }
    return logFont;
}

DpiAwareFontHelper::FontHandle DpiAwareFontHelper::GetHfontForDpi(GpFont* font, float dpi) {
    const LOGFONTW logFont = GetLogFontForDpi(font, dpi);
    return FontHandle(CreateFontIndirect(logFont));
}

HFONT DpiAwareFontHelper::CreateFontIndirect(const LOGFONTW& logFont) {
    return ::CreateFontIndirectW(&logFont);
}

} // namespace TavlenLauncher
