#pragma once

#include <string>

#include "GdiPlus.h"
#include "Graphic.h"

namespace TavlenLauncher {

class Text : public Graphic {
public:
    Text();

    // Not owned: fonts belong to the font cache. Null draws in the default GUI font.
    Gdiplus::GpFont* font = nullptr;
    UniqueGpSolidFill brush;
    UniqueGpStringFormat stringFormat;
    std::wstring text;

    void MatrixInvalid() override;
    void Draw(Graphics& g) override;

    // The stock DEFAULT_GUI_FONT as a drawing-library font, made once per process.
    static Gdiplus::GpFont* DefaultFont();
};

} // namespace TavlenLauncher
