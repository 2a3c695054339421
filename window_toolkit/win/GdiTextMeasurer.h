#pragma once

#include <unordered_map>

#include "DpiAwareFontHelper.h"
#include "GdiPlus.h"
#include "ITextMeasurer.h"
#include "WinHandles.h"

namespace TavlenLauncher {

class Graphics;

// Character widths from GDI, in a font made for the drawing context's physical
// DPI. It measures on a memory device context of its own: the widths are the
// same as on the back buffer's, and taking the back buffer's context would copy
// the whole frame out and back for every measurement. Widths are asked once per
// character for the measurer's life; make one per operation.
class GdiTextMeasurer final : public ITextMeasurer {
public:
    // g gives the scale (its world transform's horizontal factor; 1 without g or
    // when that cannot be read). font must not be null.
    GdiTextMeasurer(Graphics* g, Gdiplus::GpFont* font);
    GdiTextMeasurer(const GdiTextMeasurer&) = delete;
    GdiTextMeasurer& operator=(const GdiTextMeasurer&) = delete;

    bool GetCharWidths(wchar_t ch, CharWidths& widths) override;
    float Scale() const override { return scale; }
    // The GDI font the widths are in, for drawing the same characters.
    HFONT Font() const { return font.get(); }

    // Element 0 of the context's world transform, or 1 when it is missing or not positive.
    static float ScaleOf(Graphics* g);

private:
    struct Entry {
        bool measured;
        CharWidths widths;
    };
    float scale;
    UniqueMemoryDc dc;
    DpiAwareFontHelper::FontHandle font;
    // After the context and the font: the font leaves the context before either goes.
    ScopedSelectObject selectedFont;
    std::unordered_map<wchar_t, Entry> cache;
};

} // namespace TavlenLauncher
