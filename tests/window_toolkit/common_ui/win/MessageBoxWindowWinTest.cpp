// The message box on real windows: its layout, faces and tints, its owner
// disabled while it is up and enabled and active when the answer runs (and kept
// disabled while another box still stands over it), every way of ending it (real
// clicks and keys, the close button, WM_CLOSE), its place on the screen (over an
// owner that shows no panel too), its texts drawn at every scale, and bad input
// (empty texts, no callbacks, an owner whose window is gone).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CloseBtn.h"
#include "ColorMatrixHelper.h"
#include "FontMgr.h"
#include "MessageBoxWindow.h"
#include "NChit.h"
#include "PixelChecks.h"
#include "RawImage.h"
#include "RealInput.h"
#include "ResMgr.h"
#include "TestWindow.h"
#include "TextFit.h"
#include "WindowHelper.h"

using namespace TavlenLauncher;
using namespace TavlenLauncher::CommonUI;
using namespace TavlenLauncher::Testing;
using namespace Gdiplus::DllExports;

namespace {

// Points on the box, in its client pixels (scale 1 under the test display).
constexpr POINT kConfirmAlone{306, 238};
constexpr POINT kConfirmOfTwo{436, 238};
constexpr POINT kCancel{175, 238};
constexpr POINT kClose{577, 35};
constexpr UINT kWmDpiChanged = 0x02E0;

// An owner shaped like the installer window, its panel inside an (18, 40, 16, 24)
// band, at (300, 200) on the screen.
std::shared_ptr<TestWindow> MakeOwner() {
    auto owner = TestWindow::Create(752, 458, L"SkarnBoxOwner");
    owner->margin = {18, 40, 16, 24};
    owner->rootArea.GetOrAddComponent<RawImage>()->bitmap = ResMgr::GetBitmap("INSTALLER_BG");
    owner->ShowWindow();
    ::SetWindowPos(owner->Handle(), nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return owner;
}

RECT WindowRect(HWND hwnd) {
    RECT rect{};
    ::GetWindowRect(hwnd, &rect);
    return rect;
}

struct Answers {
    int confirms = 0;
    int cancels = 0;
};

std::shared_ptr<MessageBoxWindow> ShowBox(BaseWindow* owner, bool singleButton, Answers& answers,
                                          const std::wstring& title = L"提示",
                                          const std::wstring& message = L"是否退出安装？") {
    auto box = std::make_shared<MessageBoxWindow>();
    box->CreateAndShowWindowInternal(owner, title, message, L"确定", singleButton ? L"" : L"取消", singleButton,
                                     [&answers] { ++answers.confirms; }, [&answers] { ++answers.cancels; });
    return box;
}

TEST(MessageBoxLayout, OneButtonStandsCentredTwoStandSideBySide) {
    for (const bool single : {true, false}) {
        Answers answers;
        auto box = ShowBox(nullptr, single, answers);
        const char* name = single ? "one button" : "two buttons";
        EXPECT_EQ(box->cancelButton->Area()->Active(), !single) << name;
        EXPECT_EQ(box->confirmButton->Area()->Rect(), (IntRect{single ? 188 : 318, 206, 236, 64})) << name;
        EXPECT_EQ(box->cancelButton->Area()->Rect(), (IntRect{57, 206, 236, 64})) << name;
        EXPECT_EQ(box->confirmLabel->GetText(), L"确定") << name;
        EXPECT_EQ(box->cancelLabel->GetText(), single ? L"" : L"取消") << name;
        EXPECT_EQ(box->messageText->GetText(), L"是否退出安装？") << name;
        EXPECT_EQ(box->messageText->Area()->Rect(), (IntRect{57, 52, 504, 160})) << name;
        // Only the active buttons are Tab stops, left to right; the close button never.
        EXPECT_EQ(box->eventSystem.Focused(), nullptr) << name;
        std::vector<IFocusable*> order;
        for (int i = 0; i < 3; ++i) {
            box->eventSystem.CycleFocus(false);
            order.push_back(box->eventSystem.Focused());
        }
        const std::vector<IFocusable*> expected =
            single ? std::vector<IFocusable*>{box->confirmButton, box->confirmButton, box->confirmButton}
                   : std::vector<IFocusable*>{box->cancelButton, box->confirmButton, box->cancelButton};
        EXPECT_EQ(order, expected) << name;
        // The caption strip drags; the close button on it is hit first.
        EXPECT_NE(box->eventSystem.GetTargetArea(300, 20)->GetComponent<NChit>(), nullptr) << name;
        EXPECT_EQ(box->eventSystem.GetTargetArea(300, 60)->GetComponent<NChit>(), nullptr) << name << ": below it";
        // The strip spans the window less its right-hand shadow: 608 x 51.
        EXPECT_EQ(box->eventSystem.GetTargetArea(300, 20)->Rect(), (IntRect{0, 0, 608, 51})) << name;
        EXPECT_NE(box->eventSystem.GetTargetArea(kClose.x, kClose.y)->GetComponentInParent<CloseBtn>(), nullptr)
            << name;
        EXPECT_EQ(::SendMessageW(box->Handle(), WM_NCHITTEST, 0, MAKELPARAM(0, 0)), HTCLIENT) << name;
        box->DestroyWindow();
    }
}

TEST(MessageBoxLayout, TheTitleIsCentredAt306By54BetweenOrnamentsThatFollowItsEdges) {
    Answers answers;
    auto shortTitle = ShowBox(nullptr, true, answers, L"提示");
    auto longTitle = ShowBox(nullptr, true, answers, L"路径过长无法启动");
    for (const auto& box : {shortTitle, longTitle}) {
        const IntRect title = box->titleArea->Rect();
        EXPECT_GT(title.Width, 0);
        EXPECT_NEAR(title.X + title.Width / 2.0, 306.0, 1.0);
        EXPECT_NEAR(title.Y + title.Height / 2.0, 54.0, 1.0);
        const IntRect left = box->leftOrnament->Rect();
        const IntRect right = box->rightOrnament->Rect();
        EXPECT_EQ(left.Width, 180);
        EXPECT_EQ(left.Height, 8);
        EXPECT_EQ(left.X + left.Width, title.X - 16);
        EXPECT_EQ(right.X, title.X + title.Width + 16);
        EXPECT_EQ(right.Width, 180);
        EXPECT_NEAR(left.Y + 4, title.Y + title.Height / 2.0, 1.0);
        EXPECT_EQ(right.Y, left.Y);
        // One bitmap, mirrored on the left.
        const RawImage* leftImage = box->leftOrnament->GetComponent<RawImage>();
        const RawImage* rightImage = box->rightOrnament->GetComponent<RawImage>();
        EXPECT_EQ(leftImage->bitmap, ResMgr::GetBitmap("TITLEDEC"));
        EXPECT_EQ(rightImage->bitmap, leftImage->bitmap);
        ASSERT_TRUE(leftImage->sourceRect.has_value());
        EXPECT_EQ(leftImage->sourceRect->X, 180.0f);
        EXPECT_EQ(leftImage->sourceRect->Width, -180.0f);
        EXPECT_FALSE(rightImage->sourceRect.has_value());
    }
    EXPECT_GT(longTitle->titleArea->Rect().Width, 2 * shortTitle->titleArea->Rect().Width);
    EXPECT_LT(longTitle->leftOrnament->Rect().X, shortTitle->leftOrnament->Rect().X);
    EXPECT_GT(longTitle->rightOrnament->Rect().X, shortTitle->rightOrnament->Rect().X);
    shortTitle->DestroyWindow();
    longTitle->DestroyWindow();
}

TEST(MessageBoxLayout, ItsWindowClassAndWindow) {
    Answers answers;
    auto box = ShowBox(nullptr, true, answers, L"错误", L"已有安装程序运行中");
    wchar_t name[64] = {};
    ::GetClassNameW(box->Handle(), name, 64);
    EXPECT_STREQ(name, L"MsgBoxWindow");
    wchar_t text[64] = {};
    ::GetWindowTextW(box->Handle(), text, 64);
    EXPECT_STREQ(text, L"错误");
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    ASSERT_TRUE(::GetClassInfoExW(::GetModuleHandleW(nullptr), L"MsgBoxWindow", &windowClass));
    EXPECT_EQ(windowClass.style, 0u);
    EXPECT_EQ(windowClass.hCursor, nullptr);
    EXPECT_EQ(windowClass.hbrBackground, nullptr);
    EXPECT_EQ(windowClass.cbWndExtra, 0);
    EXPECT_EQ(::GetWindowLongW(box->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED, WS_EX_LAYERED);
    const RECT rect = WindowRect(box->Handle());
    EXPECT_EQ(rect.right - rect.left, 648);
    EXPECT_EQ(rect.bottom - rect.top, 340);
    EXPECT_TRUE(::IsWindowVisible(box->Handle()));
    box->DestroyWindow();
}

// What the answer's callback saw.
struct Seen {
    int runs = 0;
    bool ownerEnabled = false;
    bool ownerActive = false;
    bool boxGone = false;
};

TEST(MessageBoxAnswers, EveryWayOfEndingGivesItsAnswerOnceWithTheOwnerEnabledAndActive) {
    enum class Way { Click, WmClose, TabThenKey };
    struct Case {
        const char* name;
        bool single;
        Way way;
        POINT point; // for a click
        WORD key;    // after Tab presses
        int tabs;
        bool confirmed;
    } cases[] = {
        {"confirm button, one", true, Way::Click, kConfirmAlone, 0, 0, true},
        {"confirm button, two", false, Way::Click, kConfirmOfTwo, 0, 0, true},
        {"cancel button", false, Way::Click, kCancel, 0, 0, false},
        {"close button, one: confirmed", true, Way::Click, kClose, 0, 0, true},
        {"close button, two: cancelled", false, Way::Click, kClose, 0, 0, false},
        {"WM_CLOSE, one: confirmed", true, Way::WmClose, {}, 0, 0, true},
        {"WM_CLOSE, two: cancelled", false, Way::WmClose, {}, 0, 0, false},
        {"Tab, Enter on the one button", true, Way::TabThenKey, {}, VK_RETURN, 1, true},
        {"Tab, Space on the cancel button", false, Way::TabThenKey, {}, VK_SPACE, 1, false},
        {"Tab, Tab, Enter on the confirm button", false, Way::TabThenKey, {}, VK_RETURN, 2, true},
    };
    // One owner for every case: under Wine without a window manager each destroyed
    // window costs two seconds.
    auto owner = MakeOwner();
    const HWND ownerHwnd = owner->Handle();
    RawImage* ownerBackground = owner->rootArea.GetComponent<RawImage>();
    for (const Case& c : cases) {
        Seen confirmSeen;
        Seen cancelSeen;
        HWND boxHwnd = nullptr;
        const auto record = [&](Seen& seen) {
            return [&seen, &boxHwnd, ownerHwnd] {
                ++seen.runs;
                seen.ownerEnabled = ::IsWindowEnabled(ownerHwnd) != FALSE;
                seen.ownerActive = ::GetActiveWindow() == ownerHwnd;
                seen.boxGone = !::IsWindow(boxHwnd) && BaseWindow::FromHandle(boxHwnd) == nullptr;
            };
        };
        {
            auto box = std::make_shared<MessageBoxWindow>();
            box->CreateAndShowWindowInternal(owner.get(), L"提示", L"是否退出安装？", L"确定",
                                             c.single ? L"" : L"取消", c.single, record(confirmSeen),
                                             record(cancelSeen));
            boxHwnd = box->Handle();
            EXPECT_EQ(box->OwnerHandle(), ownerHwnd) << c.name;
        } // from here the window map alone holds the box
        RealInput::Settle();
        EXPECT_FALSE(::IsWindowEnabled(ownerHwnd)) << c.name;
        EXPECT_EQ(ownerBackground->controlMatrix, owner->disabledMatrix) << c.name << ": the owner looks disabled";
        EXPECT_EQ(::GetActiveWindow(), boxHwnd) << c.name;
        switch (c.way) {
        case Way::Click: RealInput::Click(boxHwnd, c.point.x, c.point.y); break;
        case Way::WmClose:
            ::PostMessageW(boxHwnd, WM_CLOSE, 0, 0);
            RealInput::Settle();
            break;
        case Way::TabThenKey:
            RealInput::Activate(boxHwnd);
            for (int i = 0; i < c.tabs; ++i) {
                RealInput::Key(VK_TAB);
            }
            RealInput::Key(c.key);
            break;
        }
        const Seen& answered = c.confirmed ? confirmSeen : cancelSeen;
        const Seen& other = c.confirmed ? cancelSeen : confirmSeen;
        EXPECT_EQ(answered.runs, 1) << c.name;
        EXPECT_EQ(other.runs, 0) << c.name;
        EXPECT_TRUE(answered.ownerEnabled) << c.name;
        EXPECT_TRUE(answered.ownerActive) << c.name;
        EXPECT_TRUE(answered.boxGone) << c.name;
        EXPECT_EQ(ownerBackground->controlMatrix, ColorMatrixHelper::Identity()) << c.name;
    }
    owner->DestroyWindow();
}

TEST(MessageBoxAnswers, ACallbackMayOpenTheNextBoxAtOnceAndALateAnswerToTheOldOneDoesNothing) {
    auto owner = MakeOwner();
    const HWND ownerHwnd = owner->Handle();
    Answers second;
    std::weak_ptr<MessageBoxWindow> next;
    auto first = std::make_shared<MessageBoxWindow>();
    first->CreateAndShowWindowInternal(owner.get(), L"提示", L"是否退出安装？", L"确定", L"取消", false,
                                       [&] { next = ShowBox(owner.get(), true, second, L"错误", L"所选磁盘剩余空间不足"); },
                                       nullptr);
    RealInput::Click(first->Handle(), kConfirmOfTwo.x, kConfirmOfTwo.y);
    const auto nextBox = next.lock();
    ASSERT_NE(nextBox, nullptr);
    EXPECT_TRUE(::IsWindowVisible(nextBox->Handle()));
    EXPECT_FALSE(::IsWindowEnabled(ownerHwnd)) << "the new box disabled the owner again";
    // Answering the first box again must not enable the owner under the second.
    first->OnConfirm();
    first->OnCancel();
    first->DoClose();
    EXPECT_FALSE(::IsWindowEnabled(ownerHwnd));
    EXPECT_TRUE(::IsWindow(nextBox->Handle()));

    ::PostMessageW(nextBox->Handle(), WM_CLOSE, 0, 0);
    RealInput::Settle();
    EXPECT_EQ(second.confirms, 1);
    EXPECT_TRUE(::IsWindowEnabled(ownerHwnd));
    owner->DestroyWindow();
}

TEST(MessageBoxAnswers, TwoBoxesOverOneOwnerKeepItDisabledUntilTheLastHasEnded) {
    // Either may end first; the one still up goes on holding the owner, which
    // must not take clicks beneath it.
    auto owner = MakeOwner();
    const HWND ownerHwnd = owner->Handle();
    RawImage* ownerBackground = owner->rootArea.GetComponent<RawImage>();
    for (const bool olderEndsFirst : {true, false}) {
        const char* name = olderEndsFirst ? "the older box ends first" : "the newer box ends first";
        // Whether the owner was enabled when each answer ran, in answer order.
        std::vector<bool> enabledAtAnswer;
        const auto show = [&](const std::wstring& title) {
            auto box = std::make_shared<MessageBoxWindow>();
            box->CreateAndShowWindowInternal(owner.get(), title, L"所选磁盘剩余空间不足", L"确定", L"", true,
                                             [&] { enabledAtAnswer.push_back(::IsWindowEnabled(ownerHwnd) != FALSE); },
                                             nullptr);
            return box;
        };
        auto first = show(L"提示");
        auto second = show(L"错误");
        if (!olderEndsFirst) {
            std::swap(first, second);
        }
        first->OnConfirm();
        EXPECT_FALSE(::IsWindowEnabled(ownerHwnd)) << name;
        EXPECT_EQ(ownerBackground->controlMatrix, owner->disabledMatrix) << name;
        EXPECT_TRUE(::IsWindowVisible(second->Handle())) << name;
        second->OnConfirm();
        EXPECT_TRUE(::IsWindowEnabled(ownerHwnd)) << name;
        EXPECT_EQ(ownerBackground->controlMatrix, ColorMatrixHelper::Identity()) << name;
        EXPECT_EQ(enabledAtAnswer, (std::vector<bool>{false, true})) << name;
    }
    owner->DestroyWindow();
}

// Whether `upper` stands above `lower` in the system's order of top-level windows.
bool Above(HWND upper, HWND lower) {
    for (HWND hwnd = ::GetTopWindow(nullptr); hwnd != nullptr; hwnd = ::GetWindow(hwnd, GW_HWNDNEXT)) {
        if (hwnd == upper) return true;
        if (hwnd == lower) return false;
    }
    return false;
}

TEST(MessageBoxPlacement, ABoxIsOwnedByItsOwnerAndStaysAboveItWhenTheOwnerIsBroughtForward) {
    // Unowned, the box fell behind its owner when the user clicked the owner or
    // switched to it, and the owner, disabled, then looked dead.
    Answers answers;
    auto owner = MakeOwner();
    const HWND ownerHwnd = owner->Handle();
    auto box = ShowBox(owner.get(), true, answers);
    EXPECT_EQ(::GetWindow(box->Handle(), GW_OWNER), ownerHwnd);
    EXPECT_TRUE(Above(box->Handle(), ownerHwnd));
    ::SetWindowPos(ownerHwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(Above(box->Handle(), ownerHwnd)) << "the owner came above its box";
    ::SetForegroundWindow(ownerHwnd);
    EXPECT_TRUE(Above(box->Handle(), ownerHwnd)) << "the owner came above its box";
    RealInput::Click(box->Handle(), kConfirmAlone.x, kConfirmAlone.y);
    EXPECT_EQ(answers.confirms, 1);
    EXPECT_TRUE(::IsWindowEnabled(ownerHwnd));

    // Without an owner, or with one whose window is gone, the box is nobody's.
    auto alone = ShowBox(nullptr, true, answers);
    EXPECT_EQ(::GetWindow(alone->Handle(), GW_OWNER), nullptr);
    alone->DestroyWindow();
    owner->DestroyWindow();
    auto orphan = ShowBox(owner.get(), true, answers);
    EXPECT_EQ(::GetWindow(orphan->Handle(), GW_OWNER), nullptr);
    orphan->DestroyWindow();
}

TEST(MessageBoxPlacement, ThePanelIsCentredOverTheOwnersPanelOrOnTheWorkArea) {
    Answers answers;
    auto owner = MakeOwner();
    auto over = ShowBox(owner.get(), false, answers);
    // The owner's panel (318, 240)-(1036, 634) is 718 x 394, the box's 590 x 284.
    RECT rect = WindowRect(over->Handle());
    EXPECT_EQ(rect.left, 300 + 18 - 10 + (718 - 590) / 2);
    EXPECT_EQ(rect.top, 200 + 40 - 10 + (394 - 284) / 2);
    over->DestroyWindow();

    auto alone = ShowBox(nullptr, true, answers);
    RECT work{};
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    rect = WindowRect(alone->Handle());
    EXPECT_EQ(rect.left, work.left - 10 + ((work.right - work.left) - 590) / 2);
    EXPECT_EQ(rect.top, work.top - 10 + ((work.bottom - work.top) - 284) / 2);
    EXPECT_EQ(alone->OwnerHandle(), nullptr);
    alone->DestroyWindow();
    owner->DestroyWindow();
}

TEST(MessageBoxPlacement, OverAnOwnerOfAnotherDpiTheBoxCountsItsPanelAtTheOwnersDpiOverItsOwn) {
    // A window made while the thread is DPI-unaware answers 96 DPI, the box
    // (per-monitor aware) the monitor's: above 96 DPI the two differ, as an owner
    // and its box do on monitors of different DPI. This process's monitor is at
    // 96 DPI in the test prefix; the end-to-end tests run this test again in
    // prefixes at 120, 144 and 192 DPI (install_test.py).
    const struct {
        UINT systemDpi;
        POINT expected;
    } cases[] = {
        // Owner and box at 96: the ratio is 1. (318, 240) is the owner's panel,
        // 718 x 394; the box's panel is 590 x 284: dx = 64, dy = 55.
        {96, {372, 285}},
        // Owner at 96, box at 120: its 752 x 369 panel (margins unscaled) counts
        // 96/120 of itself: dx = (718 - 601.6) / 2 = 58, dy = (394 - 295.2) / 2 = 49.
        {120, {366, 279}},
        // Owner at 96, box at 144: the box's 914 x 454 panel counts 96/144 of
        // itself: dx = (718 - 609.3) / 2 = 54, dy = (394 - 302.7) / 2 = 45.
        {144, {362, 275}},
        // Owner at 96, box at 192: its 1238 x 624 panel counts half: dx = (718 -
        // 619) / 2 = 49, dy = (394 - 312) / 2 = 41.
        {192, {357, 271}},
    };
    const UINT systemDpi = ::GetDpiForSystem();
    const auto found = std::find_if(std::begin(cases), std::end(cases),
                                    [&](const auto& c) { return c.systemDpi == systemDpi; });
    ASSERT_NE(found, std::end(cases)) << "no case for a monitor at " << systemDpi << " DPI";

    const DPI_AWARENESS_CONTEXT previous = ::SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_UNAWARE);
    auto owner = MakeOwner();
    ::SetThreadDpiAwarenessContext(previous);
    ASSERT_EQ(::GetDpiForWindow(owner->Handle()), 96u);
    Answers answers;
    auto box = ShowBox(owner.get(), true, answers);
    EXPECT_EQ(::GetDpiForWindow(box->Handle()), systemDpi);
    const RECT rect = WindowRect(box->Handle());
    EXPECT_EQ(rect.left, found->expected.x) << systemDpi << " DPI";
    EXPECT_EQ(rect.top, found->expected.y) << systemDpi << " DPI";
    box->DestroyWindow();
    owner->DestroyWindow();
}

TEST(MessageBoxPlacement, AnOwnerShowingNoPanelGetsTheBoxInTheMiddleOfItsMonitor) {
    // Minimised, the owner's rectangle lies far off the screen (about -32000 on
    // both axes); dragged off every monitor, it shows no panel either. Centred
    // over it, the box could be neither seen nor answered, and the owner it
    // disables would stay disabled for good.
    struct Case {
        const char* name;
        std::function<void(HWND)> hide;
        std::function<void(HWND)> bringBack;
    } cases[] = {
        {"minimised", [](HWND hwnd) { ::ShowWindow(hwnd, SW_MINIMIZE); },
         [](HWND hwnd) { ::ShowWindow(hwnd, SW_RESTORE); }},
        {"off every monitor",
         [](HWND hwnd) { ::SetWindowPos(hwnd, nullptr, -6000, -6000, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
         [](HWND hwnd) { ::SetWindowPos(hwnd, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }},
    };
    RECT work{};
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    auto owner = MakeOwner();
    const HWND ownerHwnd = owner->Handle();
    for (const Case& c : cases) {
        c.hide(ownerHwnd);
        RealInput::Settle();
        Answers answers;
        auto box = ShowBox(owner.get(), true, answers, L"提示", L"安装失败，请尝试重试/修改安装路径/重新启动计算机。");
        const RECT rect = WindowRect(box->Handle());
        EXPECT_EQ(rect.left, work.left - 10 + ((work.right - work.left) - 590) / 2) << c.name;
        EXPECT_EQ(rect.top, work.top - 10 + ((work.bottom - work.top) - 284) / 2) << c.name;
        EXPECT_FALSE(::IsWindowEnabled(ownerHwnd)) << c.name;
        // Answered where it stands, it lets its owner go.
        RealInput::Click(box->Handle(), kConfirmAlone.x, kConfirmAlone.y);
        EXPECT_EQ(answers.confirms, 1) << c.name;
        EXPECT_FALSE(::IsWindow(box->Handle())) << c.name;
        EXPECT_TRUE(::IsWindowEnabled(ownerHwnd)) << c.name;
        c.bringBack(ownerHwnd);
        RealInput::Settle();
        EXPECT_TRUE(::IsWindowEnabled(ownerHwnd)) << c.name;
        EXPECT_FALSE(::IsIconic(ownerHwnd)) << c.name;
    }
    owner->DestroyWindow();
}

TEST(MessageBoxBadInput, AnOwnerWhoseWindowIsGoneOrNotYetMadeLeavesTheBoxWhereItWasCreated) {
    struct Case {
        const char* name;
        bool create;
    } cases[] = {{"window destroyed", true}, {"window never created", false}};
    for (const Case& c : cases) {
        auto owner = std::make_shared<TestWindow>(752, 458);
        if (c.create) {
            TestWindow::RegisterClassOnce();
            owner->CreateWindow(L"gone");
            owner->DestroyWindow();
        }
        Answers answers;
        auto box = ShowBox(owner.get(), true, answers);
        const RECT rect = WindowRect(box->Handle());
        EXPECT_EQ(rect.left, 100) << c.name;
        EXPECT_EQ(rect.top, 100) << c.name;
        RealInput::Click(box->Handle(), kConfirmAlone.x, kConfirmAlone.y);
        EXPECT_EQ(answers.confirms, 1) << c.name;
        EXPECT_FALSE(::IsWindow(box->Handle())) << c.name;
        // The helper alone, on a handle that is gone: the window stays put.
        auto other = TestWindow::Create(100, 100);
        WindowHelper::CenterWindowOnWindow(other->Handle(), {10, 10, 10, 10}, owner->Handle(), {0, 0, 0, 0});
        EXPECT_EQ(WindowRect(other->Handle()).left, 100) << c.name;
        other->DestroyWindow();
    }
}

TEST(MessageBoxBadInput, EmptyTextsAndMissingCallbacksShowAndEndQuietly) {
    auto owner = MakeOwner();
    auto box = std::make_shared<MessageBoxWindow>();
    box->CreateAndShowWindowInternal(owner.get(), L"", L"", L"", L"", false, nullptr, nullptr);
    EXPECT_TRUE(::IsWindowVisible(box->Handle()));
    EXPECT_EQ(box->titleArea->Rect().Width, 0);
    // Both ornaments close up on the empty title's centre.
    EXPECT_EQ(box->rightOrnament->Rect().X - (box->leftOrnament->Rect().X + 180), 32);
    EXPECT_FALSE(::IsWindowEnabled(owner->Handle()));
    RealInput::Click(box->Handle(), kCancel.x, kCancel.y);
    EXPECT_FALSE(::IsWindow(box->Handle()));
    EXPECT_TRUE(::IsWindowEnabled(owner->Handle()));
    owner->DestroyWindow();
}

// The share of a text's area, in the frame last drawn, covered by pixels of the
// given colour: the panel behind a title has none of the title's colour, so what
// is counted there is the title's ink.
double InkShare(BaseWindow& window, const Text& text, Color colour) {
    const IntRect area = text.Area()->Rect();
    const float scale = window.DpiScale();
    const int left = static_cast<int>(static_cast<float>(area.X) * scale);
    const int top = static_cast<int>(static_cast<float>(area.Y) * scale);
    const int right = static_cast<int>(static_cast<float>(area.X + area.Width) * scale);
    const int bottom = static_cast<int>(static_cast<float>(area.Y + area.Height) * scale);
    int inked = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (Near(PixelAt(window, x, y), colour, 8)) {
                ++inked;
            }
        }
    }
    const int all = (right - left) * (bottom - top);
    return all > 0 ? static_cast<double>(inked) / all : 0.0;
}

TEST(MessageBoxText, EveryBoxDrawsItsTitleAndItsOtherTextsWholeAtEveryScale) {
    // The title's area is sized from a measurement of the title. A line of its
    // face is 29.00 logical pixels high at scale 1 but 29.33 at 1.5 and 29.14 at
    // 1.75, and the typographic format draws only lines that fit whole: an area
    // sized at one scale can show nothing at another.
    const struct {
        const char* name;
        std::wstring title;
        std::wstring message;
        bool single;
    } boxes[] = {
        {"提示", L"提示", L"是否退出安装？", false},
        {"错误", L"错误", L"已有安装程序运行中", true},
        {"路径过长无法启动", L"路径过长无法启动",
         L"当前安装路径过长，可能导致程序无法正常运行。\n\n请将程序安装至较短路径。", true},
    };
    const Color titleTint = Color::FromArgb(255, 179, 165, 137);
    for (const auto& b : boxes) {
        Answers answers;
        auto box = ShowBox(nullptr, b.single, answers, b.title, b.message);
        for (const int dpi : {96, 120, 144, 168, 192}) {
            // As when the box is moved onto a monitor of that DPI.
            const RECT at = WindowRect(box->Handle());
            RECT suggested{at.left, at.top, at.left + MessageBoxWindow::Width * dpi / 96,
                           at.top + MessageBoxWindow::Height * dpi / 96};
            ::SendMessageW(box->Handle(), kWmDpiChanged, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
            ASSERT_EQ(box->DpiScale(), static_cast<float>(dpi) / 96.0f) << b.name;
            EXPECT_GT(InkShare(*box, *box->titleText, titleTint), 0.03) << b.name << " at " << dpi << " DPI";
            for (const Text* text : TextsOf(*box)) {
                EXPECT_TRUE(DrawsWhole(*box, *text)) << b.name << " at " << dpi << " DPI";
            }
        }
        box->DestroyWindow();
    }
}

// Draws one character alone in a font and returns its pixels.
std::vector<Gdiplus::ARGB> Glyph(Gdiplus::GpFont* font, wchar_t ch) {
    Gdiplus::GpBitmap* bitmap = nullptr;
    ThrowIfFailed(GdipCreateBitmapFromScan0(48, 48, 0, PixelFormat32bppARGB, nullptr, &bitmap));
    UniqueGpBitmap owner(bitmap);
    Gdiplus::GpGraphics* graphics = nullptr;
    ThrowIfFailed(GdipGetImageGraphicsContext(bitmap, &graphics));
    UniqueGpGraphics graphicsOwner(graphics);
    Gdiplus::GpSolidFill* brush = nullptr;
    ThrowIfFailed(GdipCreateSolidFill(0xFF000000, &brush));
    UniqueGpSolidFill brushOwner(brush);
    const Gdiplus::RectF layout(0, 0, 48, 48);
    ThrowIfFailed(GdipDrawString(graphics, &ch, 1, font, &layout, nullptr, brush));
    std::vector<Gdiplus::ARGB> pixels;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            Gdiplus::ARGB argb = 0;
            GdipBitmapGetPixel(bitmap, x, y, &argb);
            pixels.push_back(argb);
        }
    }
    return pixels;
}

Color BrushColour(const Text& text) {
    Gdiplus::ARGB argb = 0;
    ThrowIfFailed(GdipGetSolidFillColor(text.brush.get(), &argb));
    return Color::FromArgb(argb);
}

TEST(MessageBoxText, TheTitleAndMessageHaveTheirFacesSizesAndTintsAndTheGlyphsOfTheBoxesTexts) {
    const auto box = std::make_shared<MessageBoxWindow>();
    // A character that neither face has draws the same missing-glyph box as any other.
    struct Case {
        const char* face;
        const Text* text;
        Gdiplus::GpFont* font;
        Color tint;
        std::wstring glyphs;
    } cases[] = {
        {"title face", box->titleText, FontMgr::GetFont(28, "FZFWZhuZiAOldMinchoB"), Color::FromArgb(255, 179, 165, 137),
         L"错误提示确定取消"},
        {"message face", box->messageText, FontMgr::GetFont(18, ""), Color::FromArgb(255, 207, 205, 198),
         L"已有安装程序运行中是否退出？"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text->font, c.font) << c.face;
        EXPECT_EQ(BrushColour(*c.text), c.tint) << c.face;
        std::vector<std::vector<Gdiplus::ARGB>> glyphs;
        for (wchar_t ch : c.glyphs) {
            glyphs.push_back(Glyph(c.font, ch));
            const bool inked = std::any_of(glyphs.back().begin(), glyphs.back().end(),
                                           [](Gdiplus::ARGB p) { return (p >> 24) != 0; });
            EXPECT_TRUE(inked) << c.face << " draws nothing for U+" << std::hex << static_cast<int>(ch);
        }
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            for (std::size_t j = i + 1; j < glyphs.size(); ++j) {
                EXPECT_NE(glyphs[i], glyphs[j]) << c.face << ": U+" << std::hex << static_cast<int>(c.glyphs[i])
                                                << " and U+" << static_cast<int>(c.glyphs[j]) << " look alike";
            }
        }
    }
}

} // namespace
