#pragma once

#include <string>

#include "LauncherBtn.h"
#include "RectangleArea.h"

namespace TavlenLauncher::CommonUI {

class Btn1st {
public:
    // A 292 x 64 "BTN1ST" button at (x, y) of parent with a centred label; the caller sets onClick.
    static UI::LauncherBtn* Create(RectangleArea& parent, int x, int y, const std::wstring& label);
};

} // namespace TavlenLauncher::CommonUI
