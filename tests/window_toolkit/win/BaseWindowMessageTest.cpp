#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ColorMatrixHelper.h"
#include "Graphic.h"
#include "InputField.h"
#include "ITextInputTarget.h"
#include "NChit.h"
#include "TestWindow.h"

using namespace TavlenLauncher;
using namespace TavlenLauncher::Testing;

namespace {

using Log = std::vector<std::string>;

class Probe : public Component, public IPoniterMove, public IFocusable {
public:
    Log* log = nullptr;
    void OnMouseEnter(EventSystem&) override { log->push_back("enter"); }
    void OnMouseExit(EventSystem&) override { log->push_back("exit"); }
    void OnMouseMove(EventSystem&, int x, int y) override {
        log->push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnPointDown(EventSystem&, int x, int y) override {
        log->push_back("down " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnPointUp(EventSystem&, bool inside) override { log->push_back(inside ? "up in" : "up out"); }
    bool TabStop() const override { return true; }
    void OnFocus(EventSystem&, bool focused) override { log->push_back(focused ? "focus" : "blur"); }
    void OnChar(EventSystem&, int ch) override { log->push_back("char " + std::to_string(ch)); }
    bool OnKeyDown(EventSystem&, int vk) override {
        log->push_back("key " + std::to_string(vk));
        return vk == VK_RETURN;
    }
};

// Stands in for the text field: records the input-method and menu calls routed to it.
class FieldProbe : public Component, public ITextInputTarget {
public:
    Log* log = nullptr;
    bool handleComposition = true;
    void OnPointDown(EventSystem&, int, int) override {}
    void OnPointUp(EventSystem&, bool) override {}
    bool TabStop() const override { return true; }
    void OnFocus(EventSystem&, bool focused) override { log->push_back(focused ? "field focus" : "field blur"); }
    void OnChar(EventSystem&, int) override {}
    bool OnKeyDown(EventSystem&, int) override { return false; }
    void ClearComposition() override { log->push_back("clear composition"); }
    bool ImeComposition(EventSystem&, std::intptr_t lParam) override {
        log->push_back("composition " + std::to_string(lParam));
        return handleComposition;
    }
    void SetImeWindowPosition(EventSystem&) override { log->push_back("place ime"); }
    void ShowContextMenu(EventSystem&, int x, int y) override {
        log->push_back("menu " + std::to_string(x) + "," + std::to_string(y));
    }
};

// Counts its draws: tells whether a repaint happened.
class DrawCounter : public Graphic {
public:
    int draws = 0;
    void MatrixInvalid() override {}
    void Draw(Graphics&) override { ++draws; }
};

LPARAM Point(int x, int y) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                               static_cast<std::uint16_t>(x));
}

struct Fixture {
    std::shared_ptr<TestWindow> window = TestWindow::Create(400, 300);
    Log log;
    Probe* probe = nullptr;
    Fixture() {
        probe = window->rootArea.NewChild(100, 50, 100, 50)->GetOrAddComponent<Probe>();
        probe->log = &log;
    }
    ~Fixture() {
        if (::IsWindow(window->Handle())) {
            window->DestroyWindow();
        }
    }
    LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) { return BaseWindow::WndProc(window->Handle(), msg, wParam, lParam); }
    Log Take() {
        Log taken;
        taken.swap(log);
        return taken;
    }
};

TEST(BaseWindowMessages, MousePointsAreConvertedToLogicalPixelsHalvesToEven) {
    Fixture f;
    f.window->SetDpiScale(2.0f);
    // (301, 151) / 2 = (150.5, 75.5) -> (150, 76).
    EXPECT_EQ(f.Send(WM_MOUSEMOVE, 0, Point(301, 151)), 0);
    EXPECT_EQ(f.Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(301, 151)), 0);
    EXPECT_EQ(f.Send(WM_LBUTTONUP, 0, Point(303, 153)), 0);
    EXPECT_EQ(f.Take(), (Log{"enter", "move 150,76", "down 150,76", "up in", "focus"}));
    EXPECT_EQ(f.window->eventSystem.Focused(), static_cast<IFocusable*>(f.probe));
}

TEST(BaseWindowMessages, KeysAndCharactersReachTheFocusedComponent) {
    Fixture f;
    f.window->eventSystem.EnsureFocusOn(f.probe);
    f.Take();
    EXPECT_EQ(f.Send(WM_KEYDOWN, VK_RETURN, 0), 0);
    f.Send(WM_KEYDOWN, 'A', 0);
    // Each character message carries one UTF-16 unit, which reaches the
    // component as it is: no pair of bytes is read into it.
    struct CharCase {
        WPARAM wParam;
        Log expected;
    } cases[] = {
        {0xE9, {"char 233"}},
        {0x4F60, {"char 20320"}},
        {0x9A81, {"char 39553"}}, // low byte 0x81, high byte 0x9A: shaped like a GBK pair
        {0xBAC4, {"char 47812"}}, // its bytes C4 BA are the GBK pair of U+4F60
        {0xE3C4, {"char 58308"}},
        {0x7FC4, {"char 32708"}},
        {0x3FC4, {"char 16324"}},
        {0xE380, {"char 58240"}},
        // Two messages in a row are two characters, never joined.
        {0xC4, {"char 196"}},
        {0xE3, {"char 227"}},
        // A character beyond the plane comes as its two halves, one message each.
        {0xD83D, {"char 55357"}},
        {0xDE00, {"char 56832"}},
    };
    EXPECT_EQ(f.Take(), (Log{"key 13", "key 65"}));
    for (const CharCase& c : cases) {
        f.window->eventSystem.dirty = false;
        f.Send(WM_CHAR, c.wParam, 0);
        EXPECT_EQ(f.Take(), c.expected) << std::hex << c.wParam;
        EXPECT_TRUE(f.window->eventSystem.dirty);
    }
}

TEST(BaseWindowMessages, CaptionHitTestAnswersOnlyForTheDeepestAreaItself) {
    Fixture f;
    RectangleArea* caption = f.window->rootArea.NewChild(0, 0, 400, 40);
    caption->GetOrAddComponent<NChit>();
    RectangleArea* closeButton = caption->NewChild(370, 5, 20, 20); // inside the caption, but its own area
    (void)closeButton;
    f.window->SetDpiScale(1.25f);
    const auto screen = [&](int logicalX, int logicalY) {
        POINT point{static_cast<LONG>(logicalX * 1.25f), static_cast<LONG>(logicalY * 1.25f)};
        ::ClientToScreen(f.window->Handle(), &point);
        return Point(point.x, point.y);
    };
    f.Send(WM_MOUSEMOVE, 0, Point(150 * 5 / 4, 60 * 5 / 4)); // hover the probe
    f.Take();
    f.window->eventSystem.dirty = false;
    EXPECT_EQ(f.Send(WM_NCHITTEST, 0, screen(20, 20)), HTCAPTION);
    EXPECT_EQ(f.Take(), (Log{"exit"}));
    EXPECT_EQ(f.Send(WM_NCHITTEST, 0, screen(380, 10)), HTCLIENT);
    EXPECT_EQ(f.Send(WM_NCHITTEST, 0, screen(20, 200)), HTCLIENT);
    EXPECT_FALSE(f.window->eventSystem.dirty); // posts and marks nothing
}

TEST(BaseWindowMessages, DeactivationDropsStateUnlessMinimising) {
    Fixture f;
    f.Send(WM_MOUSEMOVE, 0, Point(150, 60));
    f.window->eventSystem.EnsureFocusOn(f.probe);
    f.Take();
    EXPECT_EQ(f.Send(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0), 0); // minimised: kept
    EXPECT_TRUE(f.Take().empty());
    EXPECT_EQ(f.Send(WM_ACTIVATE, WA_INACTIVE, 0), 0);
    EXPECT_EQ(f.Take(), (Log{"blur", "exit"}));
    f.Send(WM_MOUSEMOVE, 0, Point(150, 60));
    f.Take();
    EXPECT_EQ(f.Send(0x02A3 /* WM_MOUSELEAVE */, 0, 0), 0);
    EXPECT_EQ(f.Take(), (Log{"exit"}));
    EXPECT_FALSE(f.window->MouseTracking());
}

TEST(BaseWindowMessages, RedrawRepaintsOnlyWhenDirtyAndClearsTheFlag) {
    Fixture f;
    DrawCounter* counter = f.window->rootArea.GetOrAddComponent<DrawCounter>();
    f.window->eventSystem.dirty = false;
    EXPECT_EQ(f.Send(BaseWindow::WM_APP_REDRAW, 0, 0), 0);
    EXPECT_EQ(counter->draws, 0);
    f.window->eventSystem.dirty = true;
    f.Send(BaseWindow::WM_APP_REDRAW, 0, 0);
    EXPECT_EQ(counter->draws, 1);
    EXPECT_FALSE(f.window->eventSystem.dirty);
    f.Send(BaseWindow::WM_APP_REDRAW, 0, 0);
    EXPECT_EQ(counter->draws, 1);
    // Input handlers post a repaint request; the pump coalesces them into one frame.
    f.Send(WM_MOUSEMOVE, 0, Point(150, 60));
    f.window->eventSystem.dirty = true;
    PumpPending();
    EXPECT_EQ(counter->draws, 2);
}

TEST(BaseWindowMessages, CloseAndDestroyGoThroughTheHooks) {
    Fixture f;
    EXPECT_EQ(f.Send(WM_CLOSE, 0, 0), 7);
    EXPECT_EQ(f.window->closes, 1);
    EXPECT_TRUE(::IsWindow(f.window->Handle()));
    f.window->handleClose = false; // default processing destroys the window
    f.Send(WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(f.window->Handle()));
    EXPECT_EQ(f.window->destroys, 1);
    EXPECT_EQ(BaseWindow::FromHandle(f.window->Handle()), nullptr);
}

TEST(BaseWindowMessages, AWindowHeldDisabledStaysDisabledWhenSomethingElseEnablesIt) {
    // A system dialog owned by the window enables it again as it ends, while the
    // task that showed the dialog still holds it until its end reaches the UI
    // thread: a click in between would reach a window that is not ready for it.
    Fixture f;
    const HWND hwnd = f.window->Handle();
    DrawCounter* drawn = f.window->rootArea.GetOrAddComponent<DrawCounter>();
    f.window->HoldDisabled();
    ASSERT_FALSE(::IsWindowEnabled(hwnd));
    EXPECT_EQ(drawn->controlMatrix, f.window->disabledMatrix);
    ::EnableWindow(hwnd, TRUE);
    EXPECT_FALSE(::IsWindowEnabled(hwnd)) << "enabled beneath its holder";
    EXPECT_EQ(drawn->controlMatrix, f.window->disabledMatrix);
    f.window->ReleaseDisabled();
    EXPECT_TRUE(::IsWindowEnabled(hwnd));
    EXPECT_EQ(drawn->controlMatrix, ColorMatrixHelper::Identity());
    // Not held, it follows whoever enables or disables it.
    ::EnableWindow(hwnd, FALSE);
    EXPECT_FALSE(::IsWindowEnabled(hwnd));
    ::EnableWindow(hwnd, TRUE);
    EXPECT_TRUE(::IsWindowEnabled(hwnd));
}

// Fails every press with the exception it is given.
class ThrowingButton : public Component, public IPointerClick {
public:
    std::function<void()> fail;
    void OnPointDown(EventSystem&, int, int) override { fail(); }
    void OnPointUp(EventSystem&, bool) override {}
};

TEST(BaseWindowMessages, AnExceptionInAHandlerIsWrittenOutAndTheMessageAnsweredAsHandled) {
    Fixture f;
    ThrowingButton* button = f.window->rootArea.NewChild(0, 200, 50, 50)->GetOrAddComponent<ThrowingButton>();
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::string expected;
    } cases[] = {
        {"library error", [] { throw std::runtime_error("pointer down failed"); },
         "Window procedure (message 0x0201) error: std::runtime_error: pointer down failed\n"},
        {"line breaks kept on one line", [] { throw std::logic_error("two\nlines"); },
         "Window procedure (message 0x0201) error: std::logic_error: two lines\n"},
        {"not a std::exception", [] { throw 42; }, "Window procedure (message 0x0201) error: unknown exception\n"},
    };
    for (const Case& c : cases) {
        button->fail = c.fail;
        testing::internal::CaptureStdout();
        EXPECT_EQ(f.Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(10, 210)), 0) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected) << c.name;
        f.Send(WM_LBUTTONUP, 0, Point(10, 210));
    }
    // The window goes on working: the next press reaches its target.
    f.Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(150, 60));
    f.Send(WM_LBUTTONUP, 0, Point(150, 60));
    EXPECT_EQ(f.Take(), (Log{"down 150,60", "up in", "focus"}));

    // A failing close hook: the default processing would destroy the window; it stays.
    f.window->throwOnClose = true;
    testing::internal::CaptureStdout();
    EXPECT_EQ(f.Send(WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Window procedure (message 0x0010) error: std::runtime_error: close hook failed\n");
    EXPECT_TRUE(::IsWindow(f.window->Handle()));
    f.window->throwOnClose = false;
}

TEST(BaseWindowLoom, AFailingActionDoesNotStrandTheActionsQueuedAfterIt) {
    auto window = TestWindow::Create(50, 50);
    std::vector<int> ran;
    window->AddLoom([&] { ran.push_back(1); });
    window->AddLoom([] { throw std::runtime_error("queued action failed"); });
    window->AddLoom([&] { ran.push_back(3); });
    testing::internal::CaptureStdout();
    PumpPending();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Window procedure (message 0x8001) error: std::runtime_error: queued action failed\n");
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    window->DestroyWindow();
}

TEST(BaseWindowMessages, HandlesOutsideTheMapGetFixedResults) {
    TestWindow::RegisterClassOnce();
    // A window of the toolkit's class that was never entered in the map.
    HWND stranger = ::CreateWindowExW(WS_EX_LAYERED, TestWindow::ClassName, L"", WS_POPUP, 200, 200, 100, 100, nullptr,
                                      nullptr, nullptr, nullptr);
    ASSERT_NE(stranger, nullptr);
    ASSERT_EQ(BaseWindow::FromHandle(stranger), nullptr);
    const auto hitAtClientY = [&](int y) {
        POINT point{10, y};
        ::ClientToScreen(stranger, &point);
        return BaseWindow::WndProc(stranger, WM_NCHITTEST, 0, Point(point.x, point.y));
    };
    EXPECT_EQ(hitAtClientY(50), HTCAPTION);
    EXPECT_EQ(hitAtClientY(-20), HTCAPTION);
    EXPECT_EQ(hitAtClientY(51), HTCLIENT);
    for (UINT msg : {UINT{WM_MOUSEMOVE}, UINT{WM_LBUTTONDOWN}, UINT{WM_LBUTTONUP}, UINT{WM_ACTIVATE}, UINT{WM_ENABLE},
                     UINT{WM_CONTEXTMENU}, UINT{0x02A3}, UINT{0x02E0}, BaseWindow::WM_APP_LOOM,
                     BaseWindow::WM_APP_REDRAW}) {
        EXPECT_EQ(BaseWindow::WndProc(stranger, msg, 0, 0), 0) << msg;
    }
    // Close falls to the default processing, which destroys the window.
    BaseWindow::WndProc(stranger, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(stranger));
}

TEST(BaseWindowMessages, ContextMenuAndInputMethodReachOnlyAFocusedField) {
    Fixture f;
    FieldProbe* field = f.window->rootArea.NewChild(20, 200, 100, 30)->GetOrAddComponent<FieldProbe>();
    field->log = &f.log;
    f.window->SetDpiScale(1.5f);
    const auto screenOf = [&](int physicalX, int physicalY) {
        POINT point{physicalX, physicalY};
        ::ClientToScreen(f.window->Handle(), &point);
        return point;
    };
    // The button has focus: keyboard menu and input-method messages do nothing.
    f.window->eventSystem.EnsureFocusOn(f.probe);
    f.Take();
    EXPECT_EQ(f.Send(WM_CONTEXTMENU, 0, Point(-1, -1)), 0);
    f.Send(WM_IME_COMPOSITION, 0, 5);
    f.Send(WM_IME_ENDCOMPOSITION, 0, 0);
    f.Send(WM_IME_NOTIFY, 5 /* IMN_OPENCANDIDATE */, 0);
    EXPECT_TRUE(f.Take().empty());
    // A pointer request over the field focuses it first, then shows the menu at the request's point.
    const POINT over = screenOf(45, 315); // logical (30, 210)
    f.window->eventSystem.dirty = false;
    EXPECT_EQ(f.Send(WM_CONTEXTMENU, 0, Point(over.x, over.y)), 0);
    EXPECT_TRUE(f.window->eventSystem.dirty);
    EXPECT_EQ(f.Take(), (Log{"blur", "field focus", "menu " + std::to_string(over.x) + "," + std::to_string(over.y)}));
    // A keyboard request places the menu at the field's bottom-left corner: (20, 230) x 1.5.
    const POINT corner = screenOf(30, 345);
    f.Send(WM_CONTEXTMENU, 0, Point(-1, -1));
    EXPECT_EQ(f.Take(), (Log{"menu " + std::to_string(corner.x) + "," + std::to_string(corner.y)}));
    // Input-method messages now reach the field.
    EXPECT_EQ(f.Send(WM_IME_COMPOSITION, 0, 5), 0);
    f.Send(WM_IME_ENDCOMPOSITION, 0, 0);
    f.Send(WM_IME_STARTCOMPOSITION, 0, 0);
    f.Send(WM_IME_NOTIFY, 3 /* IMN_CHANGECANDIDATE */, 0);
    f.Send(WM_IME_NOTIFY, 4, 0); // other notifications are not forwarded
    EXPECT_EQ(f.Take(), (Log{"composition 5", "clear composition", "place ime", "place ime"}));
    // A pointer request away from any field changes nothing.
    const POINT away = screenOf(500, 30);
    f.Send(WM_CONTEXTMENU, 0, Point(away.x, away.y));
    EXPECT_TRUE(f.Take().empty());
}

TEST(BaseWindowMessages, DpiChangeMovesToTheSuggestedRectAndRedraws) {
    Fixture f;
    DrawCounter* counter = f.window->rootArea.GetOrAddComponent<DrawCounter>();
    RECT suggested{220, 180, 220 + 600, 180 + 450};
    EXPECT_EQ(f.Send(0x02E0, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested)), 0);
    EXPECT_EQ(f.window->DpiScale(), 1.5f);
    EXPECT_EQ(counter->draws, 1);
    RECT actual{};
    ::GetWindowRect(f.window->Handle(), &actual);
    EXPECT_EQ(actual.left, 220);
    EXPECT_EQ(actual.top, 180);
    EXPECT_EQ(actual.right - actual.left, 600); // 400 x 1.5, the back buffer's size
    EXPECT_EQ(actual.bottom - actual.top, 450);
    // A change too small to rebuild still moves and redraws.
    Gdiplus::GpBitmap* buffer = f.window->BackBuffer();
    RECT moved{240, 190, 240 + 600, 190 + 450};
    f.Send(0x02E0, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&moved));
    EXPECT_EQ(f.window->BackBuffer(), buffer);
    EXPECT_EQ(counter->draws, 2);
    ::GetWindowRect(f.window->Handle(), &actual);
    EXPECT_EQ(actual.left, 240);
}

TEST(BaseWindowLoom, ActionsFromManyThreadsRunOnceInOrderPerProducer) {
    auto window = TestWindow::Create(50, 50);
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 500;
    std::vector<std::vector<int>> seen(kProducers);
    int total = 0;
    const DWORD uiThread = ::GetCurrentThreadId();
    std::atomic<int> wrongThread{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kPerProducer; ++i) {
                window->AddLoom([&, p, i] {
                    if (::GetCurrentThreadId() != uiThread) {
                        ++wrongThread;
                    }
                    seen[p].push_back(i);
                    ++total;
                });
            }
        });
    }
    for (auto& producer : producers) {
        producer.join();
    }
    ASSERT_TRUE(PumpUntil([&] { return total == kProducers * kPerProducer; }));
    PumpPending();
    EXPECT_EQ(total, kProducers * kPerProducer);
    EXPECT_EQ(wrongThread, 0);
    for (int p = 0; p < kProducers; ++p) {
        ASSERT_EQ(seen[p].size(), static_cast<std::size_t>(kPerProducer));
        for (int i = 0; i < kPerProducer; ++i) {
            ASSERT_EQ(seen[p][i], i) << "producer " << p;
        }
    }
    window->DestroyWindow();
}

TEST(BaseWindowLoom, NestedAdditionsRunInTheSameDrainAndNullIsSkipped) {
    auto window = TestWindow::Create(50, 50);
    std::vector<std::string> order;
    window->AddLoom([&] {
        order.push_back("first");
        window->AddLoom([&] { order.push_back("nested"); });
    });
    window->AddLoom(nullptr);
    window->AddLoom([&] { order.push_back("second"); });
    window->DoLoom();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "nested"}));
    PumpPending(); // the remaining loom messages find the queue empty
    EXPECT_EQ(order.size(), 3u);
    window->DestroyWindow();
}

TEST(BaseWindowLifecycle, HandleIsEnteredAtCreationAndLeavesOnDestroy) {
    auto window = TestWindow::Create(80, 60);
    EXPECT_EQ(BaseWindow::FromHandle(window->Handle()), window);
    // Whatever the system's DPI, the scale is DPI / 96, or stays 1 where it cannot be asked.
    const UINT dpi = [&] {
        try {
            return Win32Wrap::GetDpiForWindow(window->Handle());
        } catch (const EntryPointNotFoundException&) {
            return 96u;
        }
    }();
    EXPECT_EQ(window->DpiScale(), dpi / 96.0f);
    // Components reach both through the input router.
    EXPECT_EQ(window->eventSystem.WindowHandle(), window->Handle());
    EXPECT_EQ(window->eventSystem.DpiScale(), window->DpiScale());
    HWND handle = window->Handle();
    window->DestroyWindow();
    EXPECT_EQ(BaseWindow::FromHandle(handle), nullptr);
    EXPECT_EQ(window->destroys, 1);
}

TEST(BaseWindowLifecycle, AWindowThatCannotBeMadeThrowsAndStaysOutOfTheMap) {
    // A window of an unregistered class gets no handle, as any window where the
    // system can make none (no display): its program must not go on unseen.
    class Unregistered : public TestWindow {
    public:
        Unregistered() : TestWindow(30, 20) {}
        std::wstring WindowClassName() const override { return L"SkarnNoSuchClass"; }
    };
    auto window = std::make_shared<Unregistered>();
    EXPECT_THROW(window->CreateWindow(L"nothing"), std::runtime_error);
    EXPECT_EQ(window->Handle(), nullptr);
    EXPECT_EQ(BaseWindow::FromHandle(nullptr), nullptr);
    EXPECT_EQ(window->DpiScale(), 1.0f);
    UINT width = 0;
    Gdiplus::DllExports::GdipGetImageWidth(window->BackBuffer(), &width);
    EXPECT_EQ(width, 30u);
}

// Tells whether its window was still there when it lost focus.
class WatchedField : public InputField {
public:
    int blurs = 0;
    bool windowThereAtBlur = false;
    void OnFocus(EventSystem& es, bool focused) override {
        if (!focused) {
            ++blurs;
            windowThereAtBlur = ::IsWindow(static_cast<HWND>(es.WindowHandle())) != FALSE;
        }
        InputField::OnFocus(es, focused);
    }
};

// A focused field loses focus with its window, while the window is still
// there: its caret blink stops writing into the window's state on a pool
// thread, and its input context goes back to the window it came from.
TEST(BaseWindowLifecycle, DestroyingTheWindowEndsTheFocusFirst) {
    auto window = TestWindow::Create(200, 100);
    WatchedField* field = window->rootArea.NewChild(10, 10, 100, 20)->GetOrAddComponent<WatchedField>();
    // Another window active: no deactivation comes with the destruction to drop the focus.
    auto other = TestWindow::Create(50, 50);
    ::SetActiveWindow(other->Handle());
    PumpPending();
    window->eventSystem.EnsureFocusOn(field);
    ASSERT_NE(field->blinkCancel, nullptr);
    window->DestroyWindow();
    EXPECT_EQ(field->blurs, 1);
    EXPECT_TRUE(field->windowThereAtBlur);
    EXPECT_EQ(window->eventSystem.Focused(), nullptr);
    EXPECT_EQ(field->blinkCancel, nullptr);
    EXPECT_EQ(field->imeContext.get(), nullptr);
    EXPECT_FALSE(field->caretVisible);
    other->DestroyWindow();
}

// Members go in the reverse order of their declaration, which is the order of
// their addresses: the input router must go after the area tree, whose
// components hold it to their end.
TEST(BaseWindowLifecycle, TheInputRouterOutlivesTheAreaTree) {
    TestWindow window(40, 30);
    EXPECT_TRUE(std::less<const void*>()(&window.eventSystem, &window.rootArea));
}

} // namespace
