/*
 * Passes an empty font name, so the label takes the default family at size 20, tinted (92, 78,
 * 63).
 */
#include "Btn3rd.h"

#include "ImageButtonBuilder.h"

namespace TavlenLauncher::CommonUI {

UI::LauncherBtn* Btn3rd::Create(RectangleArea& parent, int x, int y, const std::wstring& label) {
    static constexpr ImageButtonBuilder::Style style{120, 44, "BTN3RD", 20, "", 92, 78, 63, -4.0f};
    return ImageButtonBuilder::Build(parent, x, y, style, label);
}

} // namespace TavlenLauncher::CommonUI
