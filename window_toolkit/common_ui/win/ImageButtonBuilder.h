#pragma once

#include <string>

#include "LauncherBtn.h"
#include "RectangleArea.h"

namespace TavlenLauncher::CommonUI {

// The shape the three image buttons share: an image stretched over the button, a
// centred tinted label over it, and a LauncherBtn whose looks act on both.
class ImageButtonBuilder {
public:
    struct Style {
        int width;
        int height;
        const char* image;
        int fontSize;
        const char* fontName; // empty: the default family
        int r;
        int g;
        int b;
        // Added to the label area's height; the label stays centred on the button.
        float labelHeightDelta;
    };

    static UI::LauncherBtn* Build(RectangleArea& parent, int x, int y, const Style& style, const std::wstring& label);
};

} // namespace TavlenLauncher::CommonUI
