/*
 * Builds one image button: the image on the button's own area, a stretched child area for the
 * label, and the LauncherBtn added last.
 */
#include "ImageButtonBuilder.h"

#include "LabelStyle.h"
#include "RawImage.h"
#include "ResMgr.h"
#include "Text.h"

namespace TavlenLauncher::CommonUI {

UI::LauncherBtn* ImageButtonBuilder::Build(RectangleArea& parent, int x, int y, const Style& style,
                                           const std::wstring& label) {
    RectangleArea* area = parent.NewChild(x, y, style.width, style.height);
    area->GetOrAddComponent<RawImage>()->bitmap = ResMgr::GetBitmap(style.image);
    RectangleArea* labelArea = area->NewChild(AnchorPresets::StretchAll);
    // A zero delta leaves the stretched label area exactly the button's size; Btn3rd's -4 makes it
    // 4 pixels shorter.
    if (style.labelHeightDelta != 0.0f) {
        labelArea->SetSizeDelta({0.0f, style.labelHeightDelta});
    }
    LabelStyle::Apply(*labelArea->GetOrAddComponent<Text>(), label, style.fontSize, style.fontName, style.r, style.g,
                      style.b);
    return area->GetOrAddComponent<UI::LauncherBtn>();
}

} // namespace TavlenLauncher::CommonUI
