/*
 * Gives the button its looks and key handling: the constructor fills three colour matrices,
 * GetControlMatrix picks one by state, and the pointer and focus handlers record the new state,
 * mark the event system dirty and call RefreshLook.
 */
#include "LauncherBtn.h"

#include "ColorMatrixHelper.h"
#include "EventSystem.h"

namespace TavlenLauncher::UI {

namespace {

constexpr int kEnter = 13;
constexpr int kSpace = 32;

} // namespace

// Hover and press scale only the three colour diagonals, while disabled sets all nine colour
// entries to one weight, so every colour channel takes the same mix.
LauncherBtn::LauncherBtn() {
    // Only the named entries of an identity are overwritten.
    for (int i = 0; i < 3; ++i) {
        hoverMatrix.m[i][i] = HoverScale;
        pressedMatrix.m[i][i] = PressedScale;
        for (int j = 0; j < 3; ++j) {
            disabledMatrix.m[i][j] = GreyWeight;
        }
    }
}

void LauncherBtn::DoClick() {
    if (onClick) {
        onClick();
    }
}

// Checked in priority order: a disabled button looks disabled even while pressed, and a pressed
// one with the pointer over it shows pressedMatrix.
ColorMatrix LauncherBtn::GetControlMatrix() {
    if (!interactable) {
        return disabledMatrix;
    }
    if (isPressed) {
        return pressedMatrix;
    }
    if (isHover || isFocused) {
        return hoverMatrix;
    }
    return ColorMatrixHelper::Identity();
}

void LauncherBtn::OnMouseEnter(EventSystem& es) {
    isHover = true;
    es.dirty = true;
    RefreshLook();
}

void LauncherBtn::OnMouseExit(EventSystem& es) {
    isHover = false;
    es.dirty = true;
    RefreshLook();
}

void LauncherBtn::OnMouseMove(EventSystem&, int, int) {}

bool LauncherBtn::TabStop() const {
    return tabStop;
}

void LauncherBtn::OnFocus(EventSystem& es, bool focused) {
    isFocused = focused;
    es.dirty = true;
    RefreshLook();
}

void LauncherBtn::OnChar(EventSystem&, int) {}

bool LauncherBtn::OnKeyDown(EventSystem&, int vk) {
    if (vk != kEnter && vk != kSpace) {
        return false;
    }
    // No repaint request here: the character message that follows the key does it.
    if (interactable) {
        DoClick();
    }
    return true;
}

} // namespace TavlenLauncher::UI
