/*
 * Puts a Toggle and the RawImage whose bitmap it swaps on the same area.
 */
#include "CheckBox.h"

#include "RawImage.h"
#include "ResMgr.h"

namespace TavlenLauncher::CommonUI {

UI::Toggle* CheckBox::Create(RectangleArea& parent, int x, int y) {
    RectangleArea* area = parent.NewChild(x, y, 44, 40);
    UI::Toggle* toggle = area->GetOrAddComponent<UI::Toggle>();
    toggle->image = area->GetOrAddComponent<RawImage>();
    toggle->offBitmap = ResMgr::GetBitmap("CHECK");
    toggle->onBitmap = ResMgr::GetBitmap("CHECK_SEL");
    // Gives the image its off bitmap at once, with no onValueChanged call.
    toggle->SetIsOn(false);
    return toggle;
}

} // namespace TavlenLauncher::CommonUI
