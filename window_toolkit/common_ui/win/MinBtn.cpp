/*
 * Builds the minimise caption button: makes its area, attaches the button component there and
 * dresses it.
 */
#include "MinBtn.h"

namespace TavlenLauncher::CommonUI {

MinBtn::MinBtn() : CaptionButton(255, 255, 255, 0.3f) {}

MinBtn* MinBtn::Create(RectangleArea& parent, int x, int y) {
    RectangleArea* area = MakeArea(parent, x, y, "WIN_MIN");
    MinBtn* button = area->GetOrAddComponent<MinBtn>();
    Dress(*button);
    return button;
}

} // namespace TavlenLauncher::CommonUI
