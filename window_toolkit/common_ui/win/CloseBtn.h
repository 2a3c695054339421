#pragma once

#include "CaptionButton.h"

namespace TavlenLauncher::CommonUI {

// The caption button that closes a borderless window: "WIN_CLOSE" on a square that
// turns (245, 91, 49) at 86 % opacity under the pointer.
class CloseBtn : public CaptionButton {
public:
    CloseBtn();

    // A 30 x 30 button at (x, y) of parent. The caller sets onClick.
    static CloseBtn* Create(RectangleArea& parent, int x, int y);
};

} // namespace TavlenLauncher::CommonUI
