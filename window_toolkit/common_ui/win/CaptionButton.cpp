#include "CaptionButton.h"

#include "ColorMatrixHelper.h"
#include "ResMgr.h"

namespace TavlenLauncher::CommonUI {

CaptionButton::CaptionButton(int r, int g, int b, float alpha) {
    tabStop = false;
    hoverMatrix = ColorMatrixHelper::CreateColorMatrix(r, g, b, alpha);
}

ColorMatrix CaptionButton::GetControlMatrix() {
    if (!interactable) {
        return disabledMatrix;
    }
    if (isPressed) {
        return pressedMatrix;
    }
    return ColorMatrixHelper::Identity();
}

void CaptionButton::OnMouseEnter(EventSystem& es) {
    LauncherBtn::OnMouseEnter(es);
    ShowBackground(hoverMatrix);
}

void CaptionButton::OnMouseExit(EventSystem& es) {
    LauncherBtn::OnMouseExit(es);
    ShowBackground(ColorMatrixHelper::Zero());
}

void CaptionButton::ShowBackground(const ColorMatrix& colour) {
    if (hoverBackground == nullptr) {
        return;
    }
    hoverBackground->colorMatrix = colour;
    hoverBackground->MatrixInvalid();
}

RectangleArea* CaptionButton::MakeArea(RectangleArea& parent, int x, int y, const char* icon) {
    RectangleArea* area = parent.NewChild(x, y, 30, 30);
    area->NewChild(5, 5, 20, 20)->GetOrAddComponent<RawImage>()->bitmap = ResMgr::GetBitmap(icon);
    return area;
}

void CaptionButton::Dress(CaptionButton& button) {
    // No bitmap of its own: the white default pixel stretched over the square,
    // tinted by its colour matrix. It is a component of the button's own area and
    // the icon sits on a child area, so the icon is drawn over it.
    button.hoverBackground = button.Area()->GetOrAddComponent<RawImage>();
    button.ShowBackground(ColorMatrixHelper::Zero());
}

} // namespace TavlenLauncher::CommonUI
