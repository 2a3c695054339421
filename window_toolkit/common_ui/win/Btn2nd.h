#pragma once

#include <string>

#include "LauncherBtn.h"
#include "RectangleArea.h"

namespace TavlenLauncher::CommonUI {

class Btn2nd {
public:
    // A 236 x 64 button at (x, y) of parent with a centred label: style true shows
    // "BTN2ND_OS", false "BTN2ND_WS". The caller sets onClick.
    static UI::LauncherBtn* Create(RectangleArea& parent, int x, int y, bool style, const std::wstring& label);
};

} // namespace TavlenLauncher::CommonUI
