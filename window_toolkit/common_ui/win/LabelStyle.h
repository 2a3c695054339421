#pragma once

#include <string>

#include "Text.h"

namespace TavlenLauncher::CommonUI {

// The one look every label of the product's widgets has: a font from the font
// cache, centred both ways in its area, tinted with an opaque colour.
class LabelStyle {
public:
    // fontName is a font resource's name, or empty for the default family.
    static void Apply(Text& label, const std::wstring& content, int fontSize, const std::string& fontName, int r, int g,
                      int b);
};

} // namespace TavlenLauncher::CommonUI
