#include "LabelStyle.h"

#include "ColorMatrixHelper.h"
#include "FontMgr.h"

namespace TavlenLauncher::CommonUI {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

void LabelStyle::Apply(Text& label, const std::wstring& content, int fontSize, const std::string& fontName, int r,
                       int g, int b) {
    label.SetText(content);
    label.font = FontMgr::GetFont(fontSize, fontName);
    ThrowIfFailed(GdipSetStringFormatAlign(label.stringFormat.get(), StringAlignmentCenter));
    ThrowIfFailed(GdipSetStringFormatLineAlign(label.stringFormat.get(), StringAlignmentCenter));
    label.colorMatrix = ColorMatrixHelper::CreateColorMatrix(r, g, b, 1.0f);
    // The brush takes the colour at once, before the first state look arrives.
    label.MatrixInvalid();
}

} // namespace TavlenLauncher::CommonUI
