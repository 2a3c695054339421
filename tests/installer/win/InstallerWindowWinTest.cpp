// The installer window in this process: its layout against the product's
// tables (its texts drawn whole and its links underlined at every scale), its
// states, the checks of the install button with their boxes, the launcher-close
// round, the folder picker's hand-over to the UI thread, close requests while
// either is under way or a box is up, the progress report, and the launcher's
// start from the finish page. Whole installations through the real program are
// the end-to-end tests' (tests/e2e).
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ColorMatrixHelper.h"
#include "FontMgr.h"
#include "IGraphic.h"
#include "InstallerWindow.h"
#include "MessageBoxWindow.h"
#include "MessagePumping.h"
#include "MutexHelper.h"
#include "NChit.h"
#include "ResMgr.h"
#include "TextEncoding.h"
#include "TextFit.h"
#include "WinHandles.h"

using namespace TavlenLauncher;
using namespace TavlenLauncher::Installer;
using CommonUI::MessageBoxWindow;
using Testing::DrawsWhole;
using Testing::TextsOf;
using Testing::PumpPending;
using Testing::PumpUntil;
using Gdiplus::ARGB;

namespace {

// The message boxes of this thread (those of parallel tests belong to other processes).
std::vector<std::shared_ptr<MessageBoxWindow>> OpenBoxes() {
    std::vector<std::shared_ptr<MessageBoxWindow>> boxes;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM found) -> BOOL {
            auto& list = *reinterpret_cast<std::vector<std::shared_ptr<MessageBoxWindow>>*>(found);
            if (auto box = std::dynamic_pointer_cast<MessageBoxWindow>(BaseWindow::FromHandle(hwnd)))
                list.push_back(box);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

struct Fixture {
    std::shared_ptr<InstallerWindow> window = std::make_shared<InstallerWindow>();

    Fixture() { window->CreateAndShowWindow(L"InstallerWindowWinTest"); }
    ~Fixture() {
        for (const auto& box : OpenBoxes()) box->OnCancel();
        if (::IsWindow(window->Handle())) window->DestroyWindow();
        // The destruction posts the quit message; it is taken here.
        PumpPending();
    }

    // What an edit of the field does: its text, then its callback.
    void TypePath(const std::wstring& path) {
        window->pathInput->SetText(path);
        window->OnPathInputChange(path);
    }
    void Agree(bool value) {
        if (window->AgreementAccepted() != value) window->agreementCheckBox->DoClick();
    }
};

Text* FindText(const RectangleArea& area, const std::wstring& content) {
    std::vector<Text*> texts;
    area.GetComponentsInChildren(texts);
    for (Text* text : texts)
        if (text->GetText() == content) return text;
    return nullptr;
}

ARGB BrushColour(Text& text) {
    ARGB colour = 0;
    Gdiplus::DllExports::GdipGetSolidFillColor(text.brush.get(), &colour);
    return colour;
}

bool NearColour(ARGB actual, int r, int g, int b) {
    const auto close = [](int a, int e) { return std::abs(a - e) <= 1; };
    return (actual >> 24) == 0xFF && close((actual >> 16) & 0xFF, r) && close((actual >> 8) & 0xFF, g) &&
           close(actual & 0xFF, b);
}

TEST(InstallerWindowLayout, EveryElementStandsWhereTheTablesPutIt) {
    Fixture f;
    InstallerWindow& w = *f.window;
    // Absolute rectangles in logical pixels; the custom panel starts at (0, 416).
    const struct {
        const char* name;
        const RectangleArea* area;
        IntRect rect;
        const RectangleArea* page;
    } areas[] = {
        {"install button", w.installButton->Area(), {229, 298, 292, 64}, w.welcomePage},
        {"agreement check box", w.agreementCheckBox->Area(), {46, 364, 44, 40}, w.welcomePage},
        {"user agreement link", w.userAgreementLink->Area(), {196, 374, 100, 30}, w.welcomePage},
        {"user agreement underline", w.userAgreementLink->Area()->Child(0), {198, 392, 56, 1}, w.welcomePage},
        {"privacy link", w.privacyPolicyLink->Area(), {270, 374, 100, 30}, w.welcomePage},
        {"privacy underline", w.privacyPolicyLink->Area()->Child(0), {271, 392, 56, 1}, w.welcomePage},
        {"custom switch", w.customInstallToggle->Area(), {560, 356, 140, 60}, w.welcomePage},
        {"custom switch image", w.customInstallToggle->image->Area(), {560, 368, 36, 36}, w.welcomePage},
        {"custom panel", w.customPanel, {0, 416, 752, 140}, w.welcomePage},
        {"desktop shortcut check box", w.desktopShortcutCheckBox->Area(), {46, 418, 44, 40}, w.customPanel},
        {"path box", w.pathInput->Area()->Parent(), {50, 488, 524, 30}, w.customPanel},
        {"path field", w.pathInput->Area(), {56, 492, 512, 22}, w.customPanel},
        {"change button", w.changeButton->Area(), {586, 483, 120, 44}, w.customPanel},
        {"path line", w.pathInfoText->Area(), {50, 526, 500, 30}, w.customPanel},
        {"status text", w.statusText->Area(), {40, 406, 600, 200}, w.progressPage},
        {"progress bar", w.progressBar->Area(), {21, 422, 716, 16}, w.progressPage},
        {"open button", w.openButton->Area(), {229, 340, 292, 64}, w.finishPage},
        {"minimise button", w.minimiseButton->Area(), {652, 54, 30, 30}, nullptr},
        {"close button", w.closeButton->Area(), {697, 54, 30, 30}, nullptr},
    };
    for (const auto& c : areas) {
        EXPECT_EQ(c.area->Rect(), c.rect) << c.name;
        bool onPage = c.page == nullptr;
        for (const RectangleArea* up = c.area; up != nullptr && !onPage; up = up->Parent()) onPage = up == c.page;
        EXPECT_TRUE(onPage) << c.name;
    }
    // The title strip is the caption, above the pages in the tree.
    const RectangleArea* strip = w.closeButton->Area()->Parent();
    EXPECT_EQ(strip->Rect(), (IntRect{0, 0, 752, 84}));
    EXPECT_NE(strip->GetComponent<NChit>(), nullptr);
    EXPECT_EQ(strip->Parent(), &w.rootArea);
    EXPECT_EQ(w.rootArea.Child(0), w.contentArea);
    EXPECT_EQ(w.rootArea.Child(1), strip);

    const struct {
        const char* name;
        const RectangleArea* page;
        std::wstring content;
        IntRect rect;
        int size;
        int r, g, b;
    } texts[] = {
        {"agreement", w.welcomePage, L"我已阅读并同意", {90, 374, 400, 30}, 14, 192, 186, 175},
        {"separator", w.welcomePage, L"、", {258, 374, 400, 30}, 14, 192, 186, 175},
        {"user agreement", w.welcomePage, L"用户协议", {196, 374, 100, 30}, 14, 249, 232, 151},
        {"privacy", w.welcomePage, L"隐私协议", {270, 374, 100, 30}, 14, 249, 232, 151},
        {"custom install", w.welcomePage, L"自定义安装", {600, 374, 100, 30}, 14, 192, 186, 175},
        {"desktop shortcut", w.customPanel, L"创建桌面快捷方式", {90, 428, 400, 30}, 14, 192, 186, 175},
        {"path caption", w.customPanel, L"选择安装路径：", {50, 462, 200, 30}, 14, 247, 252, 252},
        {"status", w.progressPage, L"安装中... ", {40, 406, 600, 200}, 14, 247, 252, 252},
        {"success", w.finishPage, L"安装成功", {340, 310, 200, 30}, 18, 255, 255, 255},
    };
    for (const auto& c : texts) {
        Text* text = FindText(*c.page, c.content);
        ASSERT_NE(text, nullptr) << c.name;
        EXPECT_EQ(text->Area()->Rect(), c.rect) << c.name;
        EXPECT_EQ(text->font, FontMgr::GetFont(c.size, "")) << c.name;
        EXPECT_TRUE(NearColour(BrushColour(*text), c.r, c.g, c.b)) << c.name << std::hex << " 0x" << BrushColour(*text);
    }
    EXPECT_NE(FindText(*w.welcomePage, L"立即安装"), nullptr);
    EXPECT_NE(FindText(*w.customPanel, L"更改"), nullptr);
    EXPECT_NE(FindText(*w.finishPage, L"立即打开"), nullptr);
}

TEST(InstallerWindowLayout, EveryTextIsDrawnWholeAtEveryScale) {
    // The typographic format draws only lines that fit whole in their area: a
    // fixed area too low for its line at some scale would show nothing there.
    // Every page and the panel at once, the changing texts at their longest.
    Fixture f;
    InstallerWindow& w = *f.window;
    w.customPanel->SetActive(true);
    w.progressPage->SetActive(true);
    w.finishPage->SetActive(true);
    w.statusText->SetText(L"安装中...  100%");
    const std::wstring lines[] = {L"路径过长，可能导致程序无法正常运行", L"所需空间: 10239MB  剩余空间: 10240GB"};
    for (const std::wstring& line : lines) {
        w.pathInfoText->SetText(line);
        for (const float scale : {1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.5f, 3.0f}) {
            w.SetDpiScale(scale);
            const std::vector<Text*> texts = TextsOf(w);
            EXPECT_EQ(texts.size(), 13u);
            for (const Text* text : texts) {
                EXPECT_TRUE(DrawsWhole(w, *text)) << "\"" << TextEncoding::Utf16ToUtf8(text->GetText()) << "\"";
            }
        }
    }
}

// How many device rows around a link's logical underline (x, y, width 56, height
// 1) of the last frame show it: rows the link's colour crosses whole (its first
// and last device pixel aside, which edges may share with the background).
int UnderlineRows(InstallerWindow& window, int x, int y, bool hovered) {
    const float scale = window.DpiScale();
    const int left = static_cast<int>(std::ceil(x * scale)) + 1;
    const int right = static_cast<int>((x + 56) * scale) - 1;
    int rows = 0;
    for (int row = static_cast<int>((y - 2) * scale); row <= static_cast<int>((y + 3) * scale); ++row) {
        int inked = 0;
        for (int column = left; column < right; ++column) {
            ARGB pixel = 0;
            Gdiplus::DllExports::GdipBitmapGetPixel(window.BackBuffer(), column, row, &pixel);
            // (249, 232, 151), or brightened by the hover look to (255, 255, 184).
            inked += hovered ? NearColour(pixel, 255, 255, 184) : NearColour(pixel, 249, 232, 151);
        }
        rows += inked == right - left;
    }
    return rows;
}

TEST(InstallerWindowLayout, ThePolicyLinksAreUnderlinedAtEveryScale) {
    // Each underline is a one-pixel image stretched over 56 x 1 logical pixels:
    // at 125 % it spans 1.25 device rows from a fraction and was drawn on none.
    Fixture f;
    InstallerWindow& w = *f.window;
    const struct {
        const char* name;
        UI::LauncherBtn* link;
        int x;
    } links[] = {{"用户协议", w.userAgreementLink, 198}, {"隐私协议", w.privacyPolicyLink, 271}};
    for (const int dpi : {96, 120, 144, 168, 192}) {
        RECT at{};
        ::GetWindowRect(w.Handle(), &at);
        RECT suggested{at.left, at.top, at.left + InstallerWindow::Width * dpi / 96,
                       at.top + InstallerWindow::CollapsedHeight * dpi / 96};
        ::SendMessageW(w.Handle(), 0x02E0, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        ASSERT_EQ(w.DpiScale(), static_cast<float>(dpi) / 96.0f);
        // A device row at least, and the scaled line's height at most.
        const int most = static_cast<int>(std::ceil(static_cast<float>(dpi) / 96.0f));
        for (const auto& link : links) {
            w.eventSystem.EnterNC();
            w.RedrawWindowContent();
            const int plain = UnderlineRows(w, link.x, 392, false);
            EXPECT_GE(plain, 1) << link.name << " at " << dpi << " DPI";
            EXPECT_LE(plain, most) << link.name << " at " << dpi << " DPI";
            const IntRect area = link.link->Area()->Rect();
            w.eventSystem.MouseMove(area.X + 20, area.Y + 10);
            w.RedrawWindowContent();
            const int hovered = UnderlineRows(w, link.x, 392, true);
            EXPECT_GE(hovered, 1) << link.name << " under the pointer at " << dpi << " DPI";
            EXPECT_LE(hovered, most) << link.name << " under the pointer at " << dpi << " DPI";
        }
    }
}

TEST(InstallerWindowStates, PagesPanelHeightAndBackgroundFollowTheStateAndTheSwitch) {
    Fixture f;
    InstallerWindow& w = *f.window;
    Gdiplus::GpBitmap* shelveUp = ResMgr::GetBitmap("SHELVE_UP");
    Gdiplus::GpBitmap* shelveDown = ResMgr::GetBitmap("SHELVE_DOWN");
    EXPECT_EQ(w.State(), InstState::Options);
    EXPECT_FALSE(w.AgreementAccepted());
    EXPECT_TRUE(w.CreateDesktopShortcut());
    EXPECT_TRUE(w.desktopShortcutCheckBox->IsOn());
    EXPECT_EQ(w.pathInput->textBuffer, w.InstallPath());
    EXPECT_FALSE(w.pathInfoText->GetText().empty());

    struct Expected {
        const char* step;
        int height;
        Gdiplus::GpBitmap* backgroundBitmap;
        bool welcome, panel, progress, finish, closeInteractable;
    };
    const auto check = [&](const Expected& e) {
        EXPECT_EQ(w.WindowHeight(), e.height) << e.step;
        EXPECT_EQ(w.background->bitmap, e.backgroundBitmap) << e.step;
        EXPECT_EQ(w.welcomePage->Active(), e.welcome) << e.step;
        EXPECT_EQ(w.customPanel->Active(), e.panel) << e.step;
        EXPECT_EQ(w.progressPage->Active(), e.progress) << e.step;
        EXPECT_EQ(w.finishPage->Active(), e.finish) << e.step;
        EXPECT_EQ(w.closeButton->interactable, e.closeInteractable) << e.step;
        // The back buffer takes the new height at once; the window at its next paint.
        UINT height = 0;
        Gdiplus::DllExports::GdipGetImageHeight(w.BackBuffer(), &height);
        EXPECT_EQ(static_cast<int>(height), BaseWindow::PhysicalLength(e.height, w.DpiScale())) << e.step;
    };
    Gdiplus::GpBitmap* small = w.BackgroundBitmap();
    Gdiplus::GpBitmap* large = w.ExpandedBackgroundBitmap();
    check({"constructed", 458, small, true, false, false, false, true});
    EXPECT_EQ(w.customInstallToggle->image->bitmap, shelveDown);

    w.customInstallToggle->DoClick();
    check({"switch on", 588, large, true, true, false, false, true});
    EXPECT_EQ(w.customInstallToggle->image->bitmap, shelveUp);
    w.ChangeState(InstState::Installing);
    check({"installing", 458, small, false, false, true, false, false});
    // The switch, flipped from the keyboard on another page, waits for the welcome page.
    w.customInstallToggle->DoClick();
    check({"switch off while installing", 458, small, false, false, true, false, false});
    w.customInstallToggle->DoClick();
    w.ChangeState(InstState::Options);
    check({"back to the options, switch on", 588, large, true, true, false, false, true});
    w.ChangeState(InstState::Finished);
    check({"finished", 458, small, false, false, false, true, true});
    w.ChangeState(InstState::Options);
    w.customInstallToggle->DoClick();
    check({"switch off", 458, small, true, false, false, false, true});
    EXPECT_EQ(w.customInstallToggle->image->bitmap, shelveDown);
}

TEST(InstallerWindowChecks, EachRefusalShowsItsOneBoxAndChangesNothing) {
    Fixture f;
    const std::wstring tooLong = L"C:\\" + std::wstring(70, L'\x6E38'); // 73 units, 213 UTF-8 bytes
    const struct {
        const char* name;
        bool agreed;
        std::wstring path;
        std::wstring title;
        std::wstring message;
    } cases[] = {
        {"agreement first", false, L"C:\\Games#\\Skarn", L"提示", L"请先阅读并勾选用户协议和隐私政策。"},
        {"# in the path", true, L"C:\\Games#\\Skarn", L"提示", L"为避免兼容性问题，请不要包含以下字符：#%^[]\n"},
        {"[ in the path", true, L"C:\\Games[1]", L"提示", L"为避免兼容性问题，请不要包含以下字符：#%^[]\n"},
        {"relative", true, L"Games\\Skarn", L"提示", L"路径非法，请使用正确的路径安装!"},
        {"empty", true, L"", L"提示", L"路径非法，请使用正确的路径安装!"},
        // No folder can be made whose name ends in a blank.
        {"blank-ended folder", true, L"C:\\Games\\Skarn \\sub", L"提示", L"路径非法，请使用正确的路径安装!"},
        {"blank-ended Windows", true, L"C:\\Windows \\Skarn", L"提示", L"路径非法，请使用正确的路径安装!"},
        {"Windows folder", true, L"C:\\windows\\Skarn", L"提示", L"请不要安装到系统目录!"},
        {"dot-ended Windows", true, L"C:\\Windows.\\Skarn", L"提示", L"请不要安装到系统目录!"},
        {"drive root", true, L"C:\\", L"提示", L"请不要安装到磁盘根目录!"},
        {"too long", true, tooLong, L"路径过长无法启动",
         L"当前安装路径过长，可能导致程序无法正常运行。\n\n请将程序安装至较短路径。"},
    };
    for (const auto& c : cases) {
        f.Agree(c.agreed);
        f.TypePath(c.path);
        f.window->StartInstall();
        const auto boxes = OpenBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0]->titleText->GetText(), c.title) << c.name;
        EXPECT_EQ(boxes[0]->messageText->GetText(), c.message) << c.name;
        EXPECT_TRUE(boxes[0]->SingleButton()) << c.name;
        EXPECT_EQ(boxes[0]->OwnerHandle(), f.window->Handle()) << c.name;
        EXPECT_FALSE(::IsWindowEnabled(f.window->Handle())) << c.name;
        boxes[0]->OnConfirm();
        EXPECT_TRUE(::IsWindowEnabled(f.window->Handle())) << c.name;
        EXPECT_EQ(f.window->State(), InstState::Options) << c.name;
        EXPECT_EQ(f.window->InstallPath(), c.path) << c.name;
        EXPECT_EQ(f.window->pathInput->textBuffer, c.path) << c.name;
    }
}

// A launcher's pipe, served as the launcher serves it: a new instance listens
// before a client's instance is let go, so the pipe never looks absent between
// two clients. Records what the clients wrote; it never closes (a launcher that
// does not answer the close command).
class LauncherPipe {
public:
    LauncherPipe() {
        listening = NewInstance();
        server = std::thread([this] { Serve(); });
    }
    ~LauncherPipe() {
        stop = true;
        // Wakes a server waiting for a client; closed at once, so that its read ends.
        FromFileHandle(::CreateFileW(kName, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        server.join();
    }
    std::string Received() {
        std::lock_guard guard(lock);
        return received;
    }

private:
    static constexpr const wchar_t* kName = L"\\\\.\\pipe\\w4_grv_vlnv_9266";

    static UniqueHandle NewInstance() {
        return FromFileHandle(::CreateNamedPipeW(kName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                                 PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr));
    }

    void Serve() {
        while (!stop && listening) {
            if (!::ConnectNamedPipe(listening.get(), nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED &&
                ::GetLastError() != ERROR_NO_DATA)
                return;
            UniqueHandle next = NewInstance();
            std::string text;
            char buffer[256];
            DWORD got = 0;
            while (::ReadFile(listening.get(), buffer, sizeof(buffer), &got, nullptr) && got > 0)
                text.append(buffer, got);
            ::DisconnectNamedPipe(listening.get());
            listening = std::move(next);
            {
                std::lock_guard guard(lock);
                received += text;
            }
        }
    }

    UniqueHandle listening;
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::string received;
    std::thread server;
};

TEST(InstallerWindowChecks, ARunningLauncherIsAskedToCloseAndCheckedAgainAfterTheWait) {
    Fixture f;
    f.Agree(true);
    f.TypePath(L"C:\\Games\\Skarn");
    {
        // "取消": nothing is sent and the window is as it was.
        LauncherPipe launcher;
        f.window->StartInstall();
        auto boxes = OpenBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0]->messageText->GetText(), L"启动器正在运行，继续安装将关闭启动器。");
        EXPECT_FALSE(boxes[0]->SingleButton());
        boxes[0]->OnCancel();
        PumpPending();
        EXPECT_TRUE(OpenBoxes().empty());
        EXPECT_EQ(launcher.Received(), "");
        EXPECT_EQ(f.window->State(), InstState::Options);
    }
    {
        // "确定" with a launcher that keeps its pipe: the command is sent, the
        // window stays disabled through the wait, then the second check refuses.
        LauncherPipe launcher;
        f.window->StartInstall();
        auto boxes = OpenBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        const DWORD confirmed = ::GetTickCount();
        boxes[0]->OnConfirm();
        EXPECT_FALSE(::IsWindowEnabled(f.window->Handle()));
        ASSERT_TRUE(PumpUntil([] { return !OpenBoxes().empty(); }));
        EXPECT_GE(::GetTickCount() - confirmed, 450u);
        boxes = OpenBoxes();
        EXPECT_EQ(boxes[0]->messageText->GetText(), L"关闭失败，请手动关闭启动器后再进行安装!");
        EXPECT_TRUE(boxes[0]->SingleButton());
        EXPECT_EQ(launcher.Received(), "close launcher -1357902468");
        boxes[0]->OnConfirm();
        EXPECT_TRUE(::IsWindowEnabled(f.window->Handle()));
        EXPECT_EQ(f.window->State(), InstState::Options);
    }
}

TEST(InstallerWindowFaults, ButtonsKeptFocusedOnAHiddenPageStartNothing) {
    // Keyboard focus may stay on a button of a page that is gone: Enter then
    // clicks it. None of these may act outside its own page.
    Fixture f;
    f.Agree(true);
    f.TypePath(L"C:\\Games\\Skarn");
    std::atomic<int> pickerCalls{0};
    f.window->folderPicker = [&](std::wstring&) {
        ++pickerCalls;
        return false;
    };
    f.window->ChangeState(InstState::Installing);
    // Either would start a second installation beside the running one, whose
    // first report would show at once.
    f.window->StartInstall();
    f.window->ContinueInstallOnClose();
    f.window->SelectPath();
    PumpPending();
    ::Sleep(200);
    PumpPending();
    EXPECT_EQ(f.window->statusText->GetText(), L"安装中... ");
    EXPECT_TRUE(OpenBoxes().empty());
    EXPECT_EQ(f.window->State(), InstState::Installing);
    EXPECT_EQ(pickerCalls, 0);
    EXPECT_TRUE(::IsWindowEnabled(f.window->Handle()));
    EXPECT_TRUE(::IsWindow(f.window->Handle()));
}

TEST(InstallerWindowPicker, TheChosenFolderReachesTheWindowOnTheUiThreadWithTheReEnabling) {
    Fixture f;
    f.TypePath(L"C:\\Before");
    const DWORD uiThread = ::GetCurrentThreadId();
    const struct {
        const char* name;
        bool chosen;
        std::wstring folder;
        std::wstring expected;
    } cases[] = {
        {"a folder", true, L"C:\\Games", L"C:\\Games\\SkarnLauncher"},
        {"a drive root", true, L"C:\\", L"C:\\SkarnLauncher"},
        {"cancelled", false, L"", L"C:\\SkarnLauncher"},
    };
    for (const auto& c : cases) {
        std::atomic<DWORD> pickerThread{0};
        f.window->folderPicker = [&](std::wstring& folder) {
            pickerThread = ::GetCurrentThreadId();
            folder = c.folder;
            return c.chosen;
        };
        f.window->pathInput->caret = 3;
        const std::wstring before = f.window->InstallPath();
        f.window->SelectPath();
        EXPECT_FALSE(::IsWindowEnabled(f.window->Handle())) << c.name;
        // The pool task hands its result over and ends; until the UI thread takes
        // it, nothing of the window has changed.
        MSG pending;
        const DWORD start = ::GetTickCount();
        while (!::PeekMessageW(&pending, f.window->Handle(), BaseWindow::WM_APP_LOOM, BaseWindow::WM_APP_LOOM,
                               PM_NOREMOVE) &&
               ::GetTickCount() - start < 5000)
            ::Sleep(1);
        EXPECT_NE(pickerThread.load(), 0u) << c.name;
        EXPECT_NE(pickerThread.load(), uiThread) << c.name;
        EXPECT_EQ(f.window->InstallPath(), before) << c.name;
        EXPECT_EQ(f.window->pathInput->textBuffer, before) << c.name;
        EXPECT_FALSE(::IsWindowEnabled(f.window->Handle())) << c.name;
        ASSERT_TRUE(PumpUntil([&] { return ::IsWindowEnabled(f.window->Handle()) != FALSE; })) << c.name;
        EXPECT_EQ(f.window->InstallPath(), c.expected) << c.name;
        EXPECT_EQ(f.window->pathInput->textBuffer, c.expected) << c.name;
        if (c.chosen) {
            EXPECT_EQ(f.window->pathInput->caret, 0) << c.name;
        }
        EXPECT_EQ(f.window->State(), InstState::Options) << c.name;
    }
    // A picker that throws counts as cancelled and still re-enables the window.
    f.window->folderPicker = [](std::wstring&) -> bool { throw std::runtime_error("dialog failed"); };
    f.window->SelectPath();
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowEnabled(f.window->Handle()) != FALSE; }));
    EXPECT_EQ(f.window->InstallPath(), L"C:\\SkarnLauncher");
}

// Waits until a task has handed the window its action (without running it).
bool LoomPosted(HWND hwnd) {
    MSG pending;
    const DWORD start = ::GetTickCount();
    while (!::PeekMessageW(&pending, hwnd, BaseWindow::WM_APP_LOOM, BaseWindow::WM_APP_LOOM, PM_NOREMOVE)) {
        if (::GetTickCount() - start > 5000) return false;
        ::Sleep(1);
    }
    return true;
}

TEST(InstallerWindowClose, ACloseRequestWhileATaskOfTheWindowIsUnderWayIsNotActedOn) {
    // What `taskkill` without /f sends can arrive while the folder dialog is up
    // or during the wait after the launcher was asked to close, the window
    // disabled by that task. A quit question then would stand over a window
    // that the task's end enables beneath it, where an installation could
    // start. Nor may the task's end enable the window under a box of its own
    // that came up meanwhile.
    enum class Task { FolderDialog, LauncherWait };
    for (const Task task : {Task::FolderDialog, Task::LauncherWait}) {
        const char* name = task == Task::FolderDialog ? "folder dialog" : "launcher wait";
        Fixture f;
        f.Agree(true);
        f.TypePath(L"C:\\Games\\Skarn");
        const HWND hwnd = f.window->Handle();
        const UniqueHandle release(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        std::optional<LauncherPipe> launcher;
        if (task == Task::FolderDialog) {
            f.window->folderPicker = [&release](std::wstring& folder) {
                ::WaitForSingleObject(release.get(), 10000);
                folder = L"C:\\Picked";
                return true;
            };
            f.window->SelectPath();
        } else {
            launcher.emplace();
            f.window->StartInstall();
            const auto question = OpenBoxes();
            ASSERT_EQ(question.size(), 1u) << name;
            question[0]->OnConfirm();
        }
        ASSERT_FALSE(::IsWindowEnabled(hwnd)) << name;
        EXPECT_EQ(::SendMessageW(hwnd, WM_CLOSE, 0, 0), 0) << name;
        EXPECT_TRUE(OpenBoxes().empty()) << name << ": the close request was acted on";
        EXPECT_FALSE(::IsWindowEnabled(hwnd)) << name;

        auto box = std::make_shared<MessageBoxWindow>();
        box->CreateAndShowWindowInternal(f.window.get(), L"提示", L"所选磁盘剩余空间不足", L"确定", L"", true, nullptr,
                                         nullptr);
        ::SetEvent(release.get());
        ASSERT_TRUE(LoomPosted(hwnd)) << name;
        PumpPending();
        EXPECT_FALSE(::IsWindowEnabled(hwnd)) << name << ": the task's end enabled the window under a box";
        EXPECT_EQ(OpenBoxes().size(), 1u) << name;
        EXPECT_EQ(f.window->State(), InstState::Options) << name;
        box->OnConfirm();
        EXPECT_TRUE(::IsWindowEnabled(hwnd)) << name;
        EXPECT_TRUE(::IsWindow(hwnd)) << name;
        if (task == Task::FolderDialog) {
            EXPECT_EQ(f.window->InstallPath(), L"C:\\Picked\\SkarnLauncher") << name;
        }
    }
}

TEST(InstallerWindowClose, ACloseRequestUnderABoxIsNotActedOn) {
    // A quit question over another box: whoever answered the lower one first
    // went on beneath the question (the launcher question's "确定" closes the
    // launcher), and its later "取消" left the launcher closed and nothing
    // installed. Over the quit question itself it was a second quit question.
    Fixture f;
    const HWND hwnd = f.window->Handle();
    const auto closeRequestAsksNothing = [&](const char* name) {
        const auto before = OpenBoxes();
        ASSERT_EQ(before.size(), 1u) << name;
        EXPECT_EQ(::SendMessageW(hwnd, WM_CLOSE, 0, 0), 0) << name;
        PumpPending();
        const auto after = OpenBoxes();
        ASSERT_EQ(after.size(), 1u) << name << ": the close request brought a box";
        EXPECT_EQ(after[0], before[0]) << name;
        EXPECT_FALSE(::IsWindowEnabled(hwnd)) << name;
        EXPECT_TRUE(::IsWindow(hwnd)) << name;
    };

    ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
    closeRequestAsksNothing("the quit question");
    OpenBoxes()[0]->OnCancel();

    f.Agree(false);
    f.window->StartInstall();
    closeRequestAsksNothing("the agreement notice");
    OpenBoxes()[0]->OnConfirm();

    // The launcher question goes on as before once answered: the command is
    // sent, and after the wait the launcher that stays is reported.
    LauncherPipe launcher;
    f.Agree(true);
    f.TypePath(L"C:\\Games\\Skarn");
    f.window->StartInstall();
    closeRequestAsksNothing("the launcher question");
    OpenBoxes()[0]->OnConfirm();
    ASSERT_TRUE(PumpUntil([] { return !OpenBoxes().empty(); }));
    EXPECT_EQ(OpenBoxes()[0]->messageText->GetText(), L"关闭失败，请手动关闭启动器后再进行安装!");
    EXPECT_EQ(launcher.Received(), "close launcher -1357902468");
    OpenBoxes()[0]->OnConfirm();
    EXPECT_TRUE(::IsWindowEnabled(hwnd));
    EXPECT_EQ(f.window->State(), InstState::Options);

    // With nothing over the window, it asks again.
    ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
    ASSERT_EQ(OpenBoxes().size(), 1u);
    EXPECT_EQ(OpenBoxes()[0]->messageText->GetText(), L"是否退出安装？");
}

// Whether the last frame shows the bar filled at a logical x of the window: the
// fill is gold, the empty track dark.
bool BarFilledAt(InstallerWindow& window, int x) {
    const float scale = window.DpiScale();
    ARGB pixel = 0;
    Gdiplus::DllExports::GdipBitmapGetPixel(window.BackBuffer(), static_cast<INT>(x * scale),
                                            static_cast<INT>(430 * scale), &pixel);
    return ((pixel >> 16) & 0xFF) > 120;
}

// The last frame's pixels of the status line (40, 406, 200, 16).
std::vector<ARGB> StatusLinePixels(InstallerWindow& window) {
    const float scale = window.DpiScale();
    std::vector<ARGB> pixels;
    for (int y = static_cast<int>(406 * scale); y < static_cast<int>(422 * scale); ++y)
        for (int x = static_cast<int>(40 * scale); x < static_cast<int>(240 * scale); ++x) {
            ARGB pixel = 0;
            Gdiplus::DllExports::GdipBitmapGetPixel(window.BackBuffer(), x, y, &pixel);
            pixels.push_back(pixel);
        }
    return pixels;
}

// Drawn right after the window's background: runs its action once, in the
// middle of a frame.
class MidFrameAction : public Component, public IGraphic {
public:
    std::function<void()> action;
    void SetControlMatrix(const ColorMatrix&) override {}
    void Draw(Graphics&) override {
        if (action) std::exchange(action, nullptr)();
    }
};

TEST(InstallerWindowProgress, AFrameAskedForBeforeTheReportsShowsTheBarOfTheTextItDraws) {
    Fixture f;
    f.window->ChangeState(InstState::Installing);
    PumpPending();
    // A repaint request already waits when the reports come, as the install
    // click's and the page change's do.
    ::PostMessageW(f.window->Handle(), BaseWindow::WM_APP_REDRAW, 0, 0);
    std::thread task([&] {
        for (float report : {0.0f, 0.05f, 0.06f, 0.29f, 0.51f}) f.window->SetProgress(report);
    });
    task.join();
    EXPECT_EQ(f.window->statusText->GetText(), L"安装中...  51%");
    // That request alone: the reports' own messages wait behind it.
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, f.window->Handle(), BaseWindow::WM_APP_LOOM, BaseWindow::WM_APP_REDRAW,
                               PM_REMOVE));
    ASSERT_EQ(msg.message, BaseWindow::WM_APP_REDRAW);
    ::DispatchMessageW(&msg);
    EXPECT_TRUE(BarFilledAt(*f.window, 21 + 716 * 40 / 100)) << "a frame of 51 % shows the bar short of 40 %";
    EXPECT_FALSE(BarFilledAt(*f.window, 21 + 716 * 60 / 100));
    PumpPending();
    EXPECT_EQ(f.window->progressBar->progress, 0.51f);
}

TEST(InstallerWindowProgress, AReportMadeWhileAFrameIsDrawnWaitsForTheNextFrame) {
    Fixture f;
    f.window->ChangeState(InstState::Installing);
    f.window->SetProgress(0.51f);
    PumpPending();
    f.window->RedrawWindowContent();
    const std::vector<ARGB> shown51 = StatusLinePixels(*f.window);
    ASSERT_TRUE(BarFilledAt(*f.window, 21 + 716 * 40 / 100));

    auto* midFrame = f.window->rootArea.GetOrAddComponent<MidFrameAction>();
    midFrame->action = [&] { f.window->SetProgress(0.73f); };
    f.window->RedrawWindowContent();
    EXPECT_EQ(f.window->statusText->GetText(), L"安装中...  73%");
    // The frame shows the report it started with, text and bar alike.
    EXPECT_TRUE(StatusLinePixels(*f.window) == shown51) << "the frame shows the text of a report it has no bar of";
    EXPECT_FALSE(BarFilledAt(*f.window, 21 + 716 * 60 / 100));

    // The next frame shows the new report whole.
    PumpPending();
    EXPECT_FALSE(StatusLinePixels(*f.window) == shown51);
    EXPECT_TRUE(BarFilledAt(*f.window, 21 + 716 * 60 / 100));
    EXPECT_EQ(f.window->progressBar->progress, 0.73f);
}

TEST(InstallerWindowClose, WmCloseAsksInTheOptionsIsIgnoredWhileInstallingAndEndsWhenFinished) {
    Fixture f;
    LRESULT result = 1;
    EXPECT_TRUE(f.window->OnClose(result));
    EXPECT_EQ(result, 0);
    auto boxes = OpenBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->messageText->GetText(), L"是否退出安装？");
    EXPECT_FALSE(boxes[0]->SingleButton());
    boxes[0]->OnCancel();
    EXPECT_TRUE(::IsWindow(f.window->Handle()));

    // The answer may come once the window has moved on (an installation begun
    // beneath the question): "确定" then ends nothing.
    EXPECT_TRUE(f.window->OnClose(result));
    boxes = OpenBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    f.window->ChangeState(InstState::Installing);
    boxes[0]->OnConfirm();
    EXPECT_TRUE(::IsWindow(f.window->Handle()));
    MSG early;
    EXPECT_FALSE(::PeekMessageW(&early, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));

    EXPECT_EQ(::SendMessageW(f.window->Handle(), WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(OpenBoxes().empty());
    EXPECT_TRUE(::IsWindow(f.window->Handle()));

    f.window->ChangeState(InstState::Finished);
    ::SendMessageW(f.window->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(f.window->Handle()));
    EXPECT_EQ(f.window->Taskbar(), nullptr);
    MSG quit;
    EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 0u);
}

// An installation that the install button starts into the typed path and that
// finishes at once, as far as the finish page. The folder it was given.
std::wstring FinishInstallation(Fixture& f, const std::wstring& path) {
    auto given = std::make_shared<std::wstring>();
    f.window->installSequence = [given](std::wstring folder, bool, InstallLogic::ProgressReport,
                                        InstallLogic::OutcomeReport outcome) {
        *given = std::move(folder);
        outcome(true);
    };
    f.Agree(true);
    f.TypePath(path);
    f.window->StartInstall();
    EXPECT_TRUE(PumpUntil([&] { return f.window->State() == InstState::Finished; })) << OpenBoxes().size();
    return *given;
}

std::wstring TempFolder(const std::wstring& name) {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + name;
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// What the stand-in launcher wrote when it started: its command line.
std::optional<std::string> LaunchedCommandLine(const std::wstring& folder) {
    const UniqueHandle file = FromFileHandle(::CreateFileW((folder + L"\\launched.txt").c_str(), GENERIC_READ,
                                                           FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return std::nullopt;
    std::string text(4096, '\0');
    DWORD got = 0;
    if (!::ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &got, nullptr)) return std::nullopt;
    text.resize(got);
    const std::string key = "commandLine=";
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t end = text.find('\n', at);
    return text.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
}

TEST(InstallerWindowFinish, TheLauncherStartsFromTheFolderInstalledIntoNotFromTheTextAsTyped) {
    // The checks resolve the typed text to the folder it names, and that is
    // where the files go; "立即打开" joined the text itself with "Skarn.exe", so
    // a trailing blank stayed inside the program's path and nothing started.
    const std::wstring parent = TempFolder(L"skarn-open");
    const std::wstring folder = parent + L"\\SkarnLauncher";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring launcher = folder + L"\\Skarn.exe";
    ASSERT_TRUE(::CopyFileW(TextEncoding::Utf8ToUtf16(std::string("Z:") + SKARN_STANDIN_LAUNCHER).c_str(),
                            launcher.c_str(), FALSE));
    wchar_t shortName[MAX_PATH] = {};
    ::GetShortPathNameW(folder.c_str(), shortName, MAX_PATH);
    const struct {
        const char* name;
        std::wstring typed;
    } cases[] = {
        {"a trailing blank", folder + L" "},
        {"a \".\" folder", parent + L"\\.\\SkarnLauncher"},
        {"a \"..\" folder", parent + L"\\gone\\..\\SkarnLauncher"},
        {"the short name", shortName},
    };
    std::string expected = "\"";
    expected += TextEncoding::Utf16ToUtf8(launcher);
    expected += '"';
    for (const auto& c : cases) {
        ::DeleteFileW((folder + L"\\launched.txt").c_str());
        {
            Fixture f;
            EXPECT_EQ(FinishInstallation(f, c.typed), folder) << c.name;
            f.window->OpenLauncher();
            EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(f.window->Handle()); })) << c.name << ": the window stays";
        }
        std::optional<std::string> started;
        EXPECT_TRUE(PumpUntil([&] { return (started = LaunchedCommandLine(folder)).has_value(); }, 20000)) << c.name;
        EXPECT_EQ(started.value_or("(not started)"), expected) << c.name;
        // The stand-in serves the launcher's pipe until it is told to close.
        CommonLogic::MutexHelper::SendCloseToNamePipe(L"w4_grv_vlnv_9266", L"close launcher -1357902468");
        EXPECT_TRUE(PumpUntil([] { return !CommonLogic::MutexHelper::ExistNamePipe(L"w4_grv_vlnv_9266"); }, 10000))
            << c.name;
    }
}

TEST(InstallerWindowFinish, ALauncherThatCannotStartIsReportedWithTheSystemsReasonAndTheWindowStays) {
    const std::wstring folder = TempFolder(L"skarn-no-launcher");
    ::DeleteFileW((folder + L"\\Skarn.exe").c_str());
    Fixture f;
    EXPECT_EQ(FinishInstallation(f, folder), folder);
    testing::internal::CaptureStdout();
    f.window->OpenLauncher();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::regex_match(
        output, std::regex("OpenLauncher error: TavlenLauncher::WindowsError: CreateProcessW failed: .+ "
                           "\\(0x80070002\\)\n")))
        << output;
    PumpPending();
    EXPECT_TRUE(::IsWindow(f.window->Handle())) << "closed although the launcher did not start";
    ::RemoveDirectoryW(folder.c_str());
}

} // namespace
