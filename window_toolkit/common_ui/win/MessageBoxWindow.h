#pragma once

#include <string>

#include "BaseWindow.h"
#include "LauncherBtn.h"
#include "RectangleArea.h"
#include "Text.h"

namespace TavlenLauncher::CommonUI {

// The product's own message box: a borderless layered window with a title between
// two ornaments, a centred message and one or two buttons. Showing it returns at
// once; the owner (if any) is held disabled while it is up, and the answer
// arrives as a callback after the box is gone and its hold let go: the owner is
// then enabled and active again, unless something else (another box, a task of
// the owner's) still holds it.
//
// Use: std::make_shared<MessageBoxWindow>(), then CreateAndShowWindowInternal.
// The window map holds the box while its window exists; every question makes a
// new box.
class MessageBoxWindow : public BaseWindow {
public:
    static constexpr const wchar_t* ClassName = L"MsgBoxWindow";
    // The size of "MSGBOX_BG"; the visible panel is 590 x 284 at (10, 10).
    static constexpr int Width = 648;
    static constexpr int Height = 340;
    static constexpr Win32Wrap::RECT Margin{10, 10, 48, 46};

    // Builds the whole tree; the window itself does not exist yet.
    MessageBoxWindow();

    std::wstring WindowClassName() const override;
    int WindowWidth() const override;
    int WindowHeight() const override;
    Win32Wrap::RECT ShadowMargin() const override;
    // Closing the box answers it as its close button does.
    bool OnClose(LRESULT& result) override;
    bool OnDestroy(LRESULT& result) override;

    // Fills in the texts and shows the box, centred over the owner's panel or,
    // without an owner (null), on its monitor's work area. Either action may be
    // empty. Returns at once.
    void CreateAndShowWindowInternal(BaseWindow* owner, const std::wstring& title, const std::wstring& message,
                                     const std::wstring& confirmText, const std::wstring& cancelText,
                                     bool singleButton, Action onConfirm, Action onCancel);

    // End the box with that answer: the window is destroyed, the owner let go
    // (enabled and activated when nothing else holds it), then the answer's
    // action runs. A box ends once; later calls do nothing.
    void OnConfirm();
    void OnCancel();
    // The answer of the close button and of WM_CLOSE: confirm for a one-button
    // box, cancel for a two-button box.
    void DoClose();

    bool SingleButton() const { return singleButton; }
    HWND OwnerHandle() const { return ownerHwnd; }

    // The parts built by the constructor, for the show step and for whoever reads
    // the box's layout.
    RectangleArea* titleArea = nullptr;
    Text* titleText = nullptr;
    Text* messageText = nullptr;
    Text* confirmLabel = nullptr;
    Text* cancelLabel = nullptr;
    UI::LauncherBtn* confirmButton = nullptr;
    UI::LauncherBtn* cancelButton = nullptr;
    RectangleArea* leftOrnament = nullptr;
    RectangleArea* rightOrnament = nullptr;

protected:
    // The title is measured anew at each scale.
    void OnDpiScaleChanged() override;

private:
    static void RegisterWindowClass();
    void FitTitle();
    void End(Action answer);

    bool singleButton = false;
    Action onConfirm;
    Action onCancel;
    HWND ownerHwnd = nullptr;
    // The owner this box holds disabled; empty without one.
    std::weak_ptr<BaseWindow> heldOwner;
    bool ended = false;
};

} // namespace TavlenLauncher::CommonUI
