/*
 * Supplies the style for the first button: a size-30 label in a font resource, tinted (85, 65,
 * 46), its area unchanged.
 */
#include "Btn1st.h"

#include "ImageButtonBuilder.h"

namespace TavlenLauncher::CommonUI {

UI::LauncherBtn* Btn1st::Create(RectangleArea& parent, int x, int y, const std::wstring& label) {
    static constexpr ImageButtonBuilder::Style style{292, 64, "BTN1ST", 30, "FZFWZhuZiAOldMinchoB", 85, 65, 46, 0.0f};
    return ImageButtonBuilder::Build(parent, x, y, style, label);
}

} // namespace TavlenLauncher::CommonUI
