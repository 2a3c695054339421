#pragma once

#include "ColorMatrix.h"
#include "Component.h"
#include "IPointerClick.h"

namespace TavlenLauncher {

class EventSystem;

// A pressable component without a picture of its own: it shows its state by
// handing one state matrix to every drawable of its area's active subtree.
class BaseButton : public Component, public virtual IPointerClick {
public:
    ColorMatrix pressedMatrix;
    ColorMatrix disabledMatrix;
    // False selects the disabled look and stops the keyboard click; a mouse click
    // still goes through.
    bool interactable = true;

    bool IsPressed() const { return isPressed; }

    void OnPointDown(EventSystem& es, int x, int y) override;
    void OnPointUp(EventSystem& es, bool inside) override;

    // What a completed click does.
    virtual void DoClick() = 0;
    // The state matrix for the current state.
    virtual ColorMatrix GetControlMatrix();

    // Hands GetControlMatrix to every drawable of the button's area and of its
    // active children; drawables below an inactive area keep their old look.
    void RefreshLook();

protected:
    bool isPressed = false;

private:
    // Starts the press sound and returns at once; a platform without sound plays nothing.
    static void PlayClickSound();
};

} // namespace TavlenLauncher
