/*
 * Supplies the close tint and icon; Create must add the button to MakeArea's area before Dress,
 * which reads the button's area.
 */
#include "CloseBtn.h"

namespace TavlenLauncher::CommonUI {

CloseBtn::CloseBtn() : CaptionButton(245, 91, 49, 0.86f) {}

CloseBtn* CloseBtn::Create(RectangleArea& parent, int x, int y) {
    RectangleArea* area = MakeArea(parent, x, y, "WIN_CLOSE");
    CloseBtn* button = area->GetOrAddComponent<CloseBtn>();
    Dress(*button);
    return button;
}

} // namespace TavlenLauncher::CommonUI
