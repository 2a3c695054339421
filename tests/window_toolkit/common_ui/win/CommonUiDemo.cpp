// Shows the product's message box or a strip of its styled widgets until a stop
// file appears (or a time limit passes), so that a screenshot of the screen can be
// kept and looked at. Usage: CommonUiDemo MODE SECONDS [STOP_FILE], MODE one of
//   error    the one-button error box over nothing
//   quit     the two-button quit question over an installer-sized owner window
//   widgets  every styled widget in its normal, hover, pressed and disabled look
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Btn1st.h"
#include "Btn2nd.h"
#include "Btn3rd.h"
#include "CheckBox.h"
#include "CloseBtn.h"
#include "ColorMatrixHelper.h"
#include "MessageBoxWindow.h"
#include "MinBtn.h"
#include "ProgressBar.h"
#include "RawImage.h"
#include "ResMgr.h"
#include "TestWindow.h"
#include "Text.h"

using namespace TavlenLauncher;
using namespace TavlenLauncher::CommonUI;
using namespace TavlenLauncher::Testing;

namespace {

void Label(RectangleArea& parent, int x, int y, int w, int h, const std::wstring& text) {
    Text* label = parent.NewChild(x, y, w, h)->GetOrAddComponent<Text>();
    label->SetText(text);
    label->colorMatrix = ColorMatrixHelper::CreateColorMatrix(230, 220, 200, 1.0f);
    label->MatrixInvalid();
}

enum class State { Normal, Hover, Pressed, Disabled };

void Show(UI::LauncherBtn& button, EventSystem& es, State state) {
    switch (state) {
    case State::Normal: break;
    case State::Hover: button.OnMouseEnter(es); break;
    case State::Pressed: button.OnPointDown(es, 0, 0); break;
    case State::Disabled:
        button.interactable = false;
        button.OnFocus(es, false); // a disabled look shows at the next event
        break;
    }
}

std::shared_ptr<TestWindow> WidgetStrip() {
    auto window = TestWindow::Create(1320, 600, L"SkarnWidgetStrip");
    RectangleArea& root = window->rootArea;
    RawImage* panel = root.GetOrAddComponent<RawImage>();
    panel->colorMatrix = ColorMatrixHelper::CreateColorMatrix(40, 36, 32, 1.0f);
    panel->MatrixInvalid();
    const wchar_t* heads[] = {L"normal", L"hover", L"pressed", L"disabled"};
    const State states[] = {State::Normal, State::Hover, State::Pressed, State::Disabled};
    for (int column = 0; column < 4; ++column) {
        const int x = 20 + column * 320;
        Label(root, x, 4, 292, 24, heads[column]);
        EventSystem& es = window->eventSystem;
        Show(*Btn1st::Create(root, x, 32, L"立即安装"), es, states[column]);
        Show(*Btn2nd::Create(root, x, 104, true, L"确定"), es, states[column]);
        Show(*Btn2nd::Create(root, x, 176, false, L"取消"), es, states[column]);
        Show(*Btn3rd::Create(root, x, 248, L"更改"), es, states[column]);
        Show(*CheckBox::Create(root, x + 140, 248), es, states[column]);
        UI::Toggle* ticked = CheckBox::Create(root, x + 190, 248);
        ticked->SetIsOn(true);
        Show(*ticked, es, states[column]);
        Show(*CloseBtn::Create(root, x + 240, 255), es, states[column]);
        Show(*MinBtn::Create(root, x + 275, 255), es, states[column]);
    }
    // The progress bar at 0, 0.3, 0.7 and 1 (the glow shows only inside the bar).
    const float fractions[] = {0.0f, 0.3f, 0.7f, 1.0f};
    for (int row = 0; row < 4; ++row) {
        ProgressBar* bar = ProgressBar::Create(root, 40, 330 + row * 60, 716, 16);
        bar->progress = fractions[row];
        bar->UpdateProgress();
        Label(root, 770, 322 + row * 60, 200, 30, L"progress " + std::to_wstring(fractions[row]).substr(0, 4));
    }
    window->ShowWindow();
    return window;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "error";
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::filesystem::path stopFile = argc > 3 ? argv[3] : "";

    std::shared_ptr<TestWindow> owner;
    std::shared_ptr<TestWindow> strip;
    if (mode == "error") {
        auto box = std::make_shared<MessageBoxWindow>();
        box->CreateAndShowWindowInternal(nullptr, L"错误", L"已有安装程序运行中", L"确定", L"", true, nullptr, nullptr);
    } else if (mode == "quit") {
        // An owner shaped like the installer window: its transparent band is
        // (18, 40, 16, 24) around the visible panel.
        owner = TestWindow::Create(752, 458, L"SkarnOwner");
        owner->margin = {18, 40, 16, 24};
        owner->rootArea.GetOrAddComponent<RawImage>()->bitmap = ResMgr::GetBitmap("INSTALLER_BG");
        owner->ShowWindow();
        ::SetWindowPos(owner->Handle(), nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        auto box = std::make_shared<MessageBoxWindow>();
        box->CreateAndShowWindowInternal(owner.get(), L"提示", L"是否退出安装？", L"确定", L"取消", false, nullptr,
                                         nullptr);
    } else if (mode == "widgets") {
        strip = WidgetStrip();
    } else {
        return 2;
    }
    ShowUntilStopped(seconds, stopFile);
    return 0;
}
