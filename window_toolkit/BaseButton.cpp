/*
 * Runs the press cycle of a button. Pointer down marks it pressed, flags the router for repaint,
 * restyles it and plays the click sound. Pointer up restyles it again and fires DoClick only when
 * the press began here and ends inside.
 */
#include "BaseButton.h"

#include <vector>

#include "ColorMatrixHelper.h"
#include "EventSystem.h"
#include "IGraphic.h"
#include "RectangleArea.h"

namespace TavlenLauncher {

void BaseButton::OnPointDown(EventSystem& es, int, int) {
    isPressed = true;
    es.dirty = true;
    RefreshLook();
    PlayClickSound();
}

void BaseButton::OnPointUp(EventSystem& es, bool inside) {
    // A release outside, or one with no press before it, clears the pressed look but clicks
    // nothing.
    const bool clicked = inside && isPressed;
    isPressed = false;
    es.dirty = true;
    RefreshLook();
    if (clicked) {
        DoClick();
    }
}

ColorMatrix BaseButton::GetControlMatrix() {
    return ColorMatrixHelper::Identity();
}

void BaseButton::RefreshLook() {
    const ColorMatrix look = GetControlMatrix();
    const RectangleArea* area = Area();
    if (area == nullptr) {
        return;
    }
    std::vector<IGraphic*> graphics;
    area->GetComponentsInChildrenActiveOnly(graphics);
    for (IGraphic* graphic : graphics) {
        graphic->SetControlMatrix(look);
    }
}

} // namespace TavlenLauncher
