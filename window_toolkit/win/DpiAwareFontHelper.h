#pragma once

#include "GdiPlus.h"

// The declaration below carries the plain name; the character-set macro would rename it.
#undef CreateFontIndirect

namespace TavlenLauncher {

// GDI fonts made for a physical DPI from the drawing library's fonts, for text
// that is measured and drawn with GDI on a scaled back buffer.
class DpiAwareFontHelper {
public:
    using FontHandle = UniqueHFont;

    // The LOGFONT for font at dpi: height -(points x dpi / 72 + 0.5), truncated;
    // weight, italic, underline and strike-out from its style; default character
    // set; the family's name in the user-interface language.
    static LOGFONTW GetLogFontForDpi(Gdiplus::GpFont* font, float dpi);
    // The GDI font of that LOGFONT; empty when it cannot be made.
    static FontHandle GetHfontForDpi(Gdiplus::GpFont* font, float dpi);
    // gdi32 CreateFontIndirectW; null on failure. The caller owns the font.
    static HFONT CreateFontIndirect(const LOGFONTW& logFont);
};

} // namespace TavlenLauncher
