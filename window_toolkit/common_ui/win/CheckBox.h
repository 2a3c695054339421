#pragma once

#include "RectangleArea.h"
#include "Toggle.h"

namespace TavlenLauncher::CommonUI {

class CheckBox {
public:
    // A 44 x 40 check box at (x, y) of parent, off ("CHECK"), on "CHECK_SEL".
    // The caller sets onValueChanged.
    static UI::Toggle* Create(RectangleArea& parent, int x, int y);
};

} // namespace TavlenLauncher::CommonUI
