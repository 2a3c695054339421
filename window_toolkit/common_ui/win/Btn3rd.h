#pragma once

#include <string>

#include "LauncherBtn.h"
#include "RectangleArea.h"

namespace TavlenLauncher::CommonUI {

class Btn3rd {
public:
    // A 120 x 44 "BTN3RD" button at (x, y) of parent; its label area is 4 pixels
    // shorter than the button and centred on it. The caller sets onClick.
    static UI::LauncherBtn* Create(RectangleArea& parent, int x, int y, const std::wstring& label);
};

} // namespace TavlenLauncher::CommonUI
