#pragma once

#include "CaptionButton.h"

namespace TavlenLauncher::CommonUI {

// The caption button that minimises a borderless window: "WIN_MIN" on a square that
// turns white at 30 % opacity under the pointer.
class MinBtn : public CaptionButton {
public:
    MinBtn();

    // A 30 x 30 button at (x, y) of parent. The caller sets onClick.
    static MinBtn* Create(RectangleArea& parent, int x, int y);
};

} // namespace TavlenLauncher::CommonUI
