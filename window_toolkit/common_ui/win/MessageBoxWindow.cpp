#include "MessageBoxWindow.h"

#include <cmath>

#include "Btn2nd.h"
#include "CloseBtn.h"
#include "LabelStyle.h"
#include "NChit.h"
#include "RawImage.h"
#include "ResMgr.h"
#include "WindowHelper.h"

namespace TavlenLauncher::CommonUI {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr const char* kTitleFont = "FZFWZhuZiAOldMinchoB";
constexpr int kButtonTop = 206;
constexpr int kConfirmLeftOfTwo = 318;
// One button stands centred under the panel.
constexpr int kConfirmLeftAlone = 188;

} // namespace

void MessageBoxWindow::RegisterWindowClass() {
    // Once; not checked: a failure shows as a window that cannot be created.
    static const std::uint16_t atom = RegisterToolkitClass(ClassName, nullptr);
    (void)atom;
}

MessageBoxWindow::MessageBoxWindow() : BaseWindow(Width, Height) {
    RegisterWindowClass();
    RectangleArea& root = rootArea;

    root.GetOrAddComponent<RawImage>()->bitmap = ResMgr::GetBitmap("MSGBOX_BG");

    // The title's centre is at (306, 54); its size follows the text when shown.
    titleArea = root.NewChild(AnchorPresets::TopCenter);
    titleArea->SetAnchoredPosition({-18.0f, 54.0f});
    titleText = titleArea->GetOrAddComponent<Text>();
    LabelStyle::Apply(*titleText, L"", 28, kTitleFont, 179, 165, 137);

    // One ornament bitmap on both sides, mirrored on the left; each stands 16
    // pixels off the title's edge, on the title's middle line.
    Gdiplus::GpBitmap* ornament = ResMgr::GetBitmap("TITLEDEC");
    leftOrnament = titleArea->NewChild(AnchorPresets::MiddleLeft);
    leftOrnament->SetPivot({1.0f, 0.5f});
    leftOrnament->SetSizeDelta({180.0f, 8.0f});
    leftOrnament->SetAnchoredPosition({-16.0f, 0.0f});
    RawImage* leftImage = leftOrnament->GetOrAddComponent<RawImage>();
    leftImage->bitmap = ornament;
    leftImage->sourceRect = SourceRect{180.0f, 0.0f, -180.0f, 8.0f};
    rightOrnament = titleArea->NewChild(AnchorPresets::MiddleRight);
    rightOrnament->SetPivot({0.0f, 0.5f});
    rightOrnament->SetSizeDelta({180.0f, 8.0f});
    rightOrnament->SetAnchoredPosition({16.0f, 0.0f});
    rightOrnament->GetOrAddComponent<RawImage>()->bitmap = ornament;

    messageText = root.NewChild(57, 52, 504, 160)->GetOrAddComponent<Text>();
    LabelStyle::Apply(*messageText, L"", 18, "", 207, 205, 198);

    cancelButton = Btn2nd::Create(root, 57, kButtonTop, false, L"");
    cancelButton->onClick = [this] { OnCancel(); };
    cancelLabel = cancelButton->Area()->GetComponentInChildren<Text>();
    confirmButton = Btn2nd::Create(root, kConfirmLeftOfTwo, kButtonTop, true, L"");
    confirmButton->onClick = [this] { OnConfirm(); };
    confirmLabel = confirmButton->Area()->GetComponentInChildren<Text>();

    // Dragging the strip moves the window. The close button is its child, so it
    // is hit before the strip: a press on it is a click, not a drag.
    RectangleArea* caption = root.NewChild(0, 0, Width - 40, 51);
    caption->GetOrAddComponent<NChit>();
    CloseBtn::Create(*caption, 562, 20)->onClick = [this] { DoClose(); };
}

std::wstring MessageBoxWindow::WindowClassName() const {
    return ClassName;
}

int MessageBoxWindow::WindowWidth() const {
    return Width;
}

int MessageBoxWindow::WindowHeight() const {
    return Height;
}

Win32Wrap::RECT MessageBoxWindow::ShadowMargin() const {
    return Margin;
}

bool MessageBoxWindow::OnClose(LRESULT& result) {
    DoClose();
    result = 0;
    return true;
}

bool MessageBoxWindow::OnDestroy(LRESULT& result) {
    result = 0;
    return false;
}

void MessageBoxWindow::CreateAndShowWindowInternal(BaseWindow* owner, const std::wstring& title,
                                                   const std::wstring& message, const std::wstring& confirmText,
                                                   const std::wstring& cancelText, bool singleButton,
                                                   Action onConfirm, Action onCancel) {
    ownerHwnd = owner != nullptr ? owner->Handle() : nullptr;
    this->singleButton = singleButton;
    titleText->SetText(title);
    messageText->SetText(message);
    confirmLabel->SetText(confirmText);
    cancelLabel->SetText(cancelText);
    this->onConfirm = std::move(onConfirm);
    this->onCancel = std::move(onCancel);

    cancelButton->Area()->SetActive(!singleButton);
    confirmButton->Area()->SetAnchoredPosition(
        {static_cast<float>(singleButton ? kConfirmLeftAlone : kConfirmLeftOfTwo), static_cast<float>(kButtonTop)});

    FitTitle();

    // At another scale than 1 the title is fitted again as the window takes it.
    // Owned by the window it holds disabled: unowned, a click on the owner or a
    // switch to it would bring the owner above the box and hide it, leaving a
    // window that takes no input and no visible way back to the box. An owner
    // whose window is gone (or was never made) owns nothing.
    const std::shared_ptr<BaseWindow> live = ownerHwnd != nullptr ? FromHandle(ownerHwnd) : nullptr;
    CreateWindow(title, live ? ownerHwnd : nullptr);
    ShowWindow();
    // Shown where it was created first, then moved.
    if (owner != nullptr) {
        WindowHelper::CenterWindowOnWindow(Handle(), ShadowMargin(), ownerHwnd, owner->ShadowMargin());
    } else {
        WindowHelper::CenterWindowOnMonitor(Handle(), ShadowMargin());
    }
    if (live) {
        live->HoldDisabled();
        heldOwner = live;
    }
}

void MessageBoxWindow::OnDpiScaleChanged() {
    FitTitle();
}

void MessageBoxWindow::FitTitle() {
    // Measured on the window's own drawing context, so at its scale: a line of a
    // grid-fitted face is not equally high at every scale (29.00 logical pixels
    // at 1, 29.33 at 1.5), and the typographic format the title is drawn with
    // leaves out a line that does not fit whole. Rounded up, because the area's
    // rectangle keeps whole pixels only. The ornaments follow the area's edges.
    const std::wstring title = titleText->GetText();
    const RectF empty(0.0f, 0.0f, 0.0f, 0.0f);
    RectF bound(0.0f, 0.0f, 0.0f, 0.0f);
    GpFont* font = titleText->font != nullptr ? titleText->font : Text::DefaultFont();
    ThrowIfFailed(GdipMeasureString(BufferGraphics()->Get(), title.c_str(), static_cast<INT>(title.size()), font,
                                    &empty, nullptr, &bound, nullptr, nullptr));
    titleArea->SetSizeDelta({std::ceil(bound.Width), std::ceil(bound.Height)});
}

void MessageBoxWindow::OnConfirm() {
    End(onConfirm);
}

void MessageBoxWindow::OnCancel() {
    End(onCancel);
}

void MessageBoxWindow::DoClose() {
    if (singleButton) {
        OnConfirm();
    } else {
        OnCancel();
    }
}

void MessageBoxWindow::End(Action answer) {
    // A second answer (a queued close after a click, say) would enable the owner
    // under a newer box and run a callback twice.
    if (ended) {
        return;
    }
    ended = true;
    // The window map lets go of the box during DestroyWindow; the answer below
    // still runs on it.
    const std::shared_ptr<BaseWindow> self = weak_from_this().lock();
    DestroyWindow();
    if (const std::shared_ptr<BaseWindow> owner = heldOwner.lock()) {
        owner->ReleaseDisabled();
        // Still held by another box or a task of its own, it stays as it is:
        // activated, it would take the keyboard from what holds it.
        if (!owner->HeldDisabled()) {
            Win32Wrap::SetActiveWindow(ownerHwnd);
        }
    }
    if (answer) {
        answer();
    }
}

} // namespace TavlenLauncher::CommonUI
