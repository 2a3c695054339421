#pragma once

#include "Action.h"
#include "BaseButton.h"
#include "IFocusable.h"
#include "IPoniterMove.h"

namespace TavlenLauncher::UI {

// A button that also follows the pointer and keyboard focus, is a Tab stop, clicks
// on Enter and Space, and runs an action when clicked.
class LauncherBtn : public BaseButton, public IPoniterMove, public IFocusable {
public:
    // The constants are single precision, exactly: 1.22, 0.6 and 0.333333 (not a third).
    static constexpr float HoverScale = 1.22f;
    static constexpr float PressedScale = 0.6f;
    static constexpr float GreyWeight = 0.333333f;

    LauncherBtn();

    // Tab cycling visits the button only while true.
    bool tabStop = true;
    ColorMatrix hoverMatrix;
    // Run by a click; none is allowed.
    Action onClick;

    bool IsHover() const { return isHover; }
    bool IsFocused() const { return isFocused; }

    void DoClick() override;
    ColorMatrix GetControlMatrix() override;

    void OnMouseEnter(EventSystem& es) override;
    void OnMouseExit(EventSystem& es) override;
    void OnMouseMove(EventSystem& es, int x, int y) final;
    bool TabStop() const final;
    void OnFocus(EventSystem& es, bool focused) final;
    void OnChar(EventSystem& es, int ch) final;
    // Enter and Space click the button (when interactable) and count as handled either way.
    bool OnKeyDown(EventSystem& es, int vk) final;

protected:
    bool isHover = false;
    bool isFocused = false;
};

} // namespace TavlenLauncher::UI
