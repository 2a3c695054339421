/*
 * Picks between two styles that differ only in image; both give a size-30 label in a font
 * resource, tinted (85, 65, 46), at the button's full height.
 */
#include "Btn2nd.h"

#include "ImageButtonBuilder.h"

namespace TavlenLauncher::CommonUI {

UI::LauncherBtn* Btn2nd::Create(RectangleArea& parent, int x, int y, bool style, const std::wstring& label) {
    static constexpr ImageButtonBuilder::Style filled{236, 64, "BTN2ND_OS", 30, "FZFWZhuZiAOldMinchoB", 85, 65, 46, 0.0f};
    static constexpr ImageButtonBuilder::Style plain{236, 64, "BTN2ND_WS", 30, "FZFWZhuZiAOldMinchoB", 85, 65, 46, 0.0f};
    return ImageButtonBuilder::Build(parent, x, y, style ? filled : plain, label);
}

} // namespace TavlenLauncher::CommonUI
