// The text field in a shown window, driven with real input: keys typed and
// pressed by xdotool as X events, and characters typed as keys of their own,
// reach the field through the installer's own message loop and the window
// procedure; the context menu opened with the right button and worked with the
// mouse and the keyboard, the caret kept in view and drag auto-scroll with real
// pointer moves, the input method's composition driven through IMM32, and the
// caret blink on the thread pool. One test at a time: focus and pointer belong
// to the whole display.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ClipboradUtil.h"
#include "ColorMatrixHelper.h"
#include "FontMgr.h"
#include "GdiTextMeasurer.h"
#include "InputField.h"
#include "OtherProcess.h"
#include "RawImage.h"
#include "RealInput.h"
#include "ShownField.h"
#include "TestWindow.h"

using namespace TavlenLauncher;
using namespace TavlenLauncher::Testing;

namespace {

std::wstring ClipboardText(HWND owner) {
    std::wstring text;
    ClipboradUtil::PasteFromClipboard(owner, text);
    return text;
}

TEST(FieldRealInput, TypedKeysReachTheFieldThroughTheWindowProcedure) {
    ShownField f;
    ASSERT_EQ(Xdotool(R"(type --delay 25 'C:\Skarn 1')"), 0u);
    ASSERT_TRUE(PumpUntil([&] { return f.field->textBuffer == L"C:\\Skarn 1"; }))
        << std::string(f.field->textBuffer.begin(), f.field->textBuffer.end());
    EXPECT_EQ(Typed(f.field->log), L"C:\\Skarn 1");
    EXPECT_TRUE(Contains(f.field->log, {"key 67", "char 67"})); // C, as key then character
    EXPECT_EQ(f.callbacks, 10);
    EXPECT_EQ(f.field->caret, 10);

    // Left twice, Backspace (its key and its character code 8), Shift+Home, Ctrl+C.
    f.field->log.clear();
    ASSERT_EQ(Xdotool("key --delay 40 Left Left BackSpace shift+Home ctrl+c"), 0u);
    ASSERT_TRUE(PumpUntil([&] { return Contains(f.field->log, {"key 67"}); }));
    PumpFor(100);
    EXPECT_TRUE(Contains(f.field->log, {"key 37", "key 37", "key 8", "char 8", "key 36", "key 67", "char 3"}));
    EXPECT_EQ(f.field->textBuffer, L"C:\\Skar 1");
    EXPECT_EQ(f.field->caret, 0);
    EXPECT_EQ(f.field->selectionAnchor, 7);
    EXPECT_EQ(f.field->selectionEnd, 0);
    EXPECT_EQ(ClipboardText(f.window->Handle()), L"C:\\Skar");

    // End, Ctrl+V at the end, then Enter: its character is ignored, its key unhandled.
    f.field->log.clear();
    ASSERT_EQ(Xdotool("key --delay 40 End ctrl+v Return"), 0u);
    ASSERT_TRUE(PumpUntil([&] { return Contains(f.field->log, {"key 13", "char 13"}); }));
    EXPECT_EQ(f.field->textBuffer, L"C:\\Skar 1C:\\Skar");
    EXPECT_FALSE(f.field->HasSelection());

    // Ctrl+A then Delete empties the field.
    ASSERT_EQ(Xdotool("key --delay 40 ctrl+a Delete"), 0u);
    ASSERT_TRUE(PumpUntil([&] { return f.field->textBuffer.empty(); }));
    EXPECT_EQ(f.lastText, L"");
}

// Characters typed as keys of their own reach the field through the system's
// key translation and the installer's loop as themselves, every time: accented
// letters, Chinese (one unit shaped like a GBK byte pair among them), a Korean
// syllable whose bytes are a GBK pair, and a character beyond the plane, in its
// two halves.
TEST(FieldRealInput, TypedCharactersArriveAsThemselves) {
    ShownField f;
    const std::wstring text = L"C:\\x\xE9\xFC\xDF\xE9\x9A81\x4F60\xBAC4y\xD83D\xDE00";
    std::wstring expected;
    for (int round = 0; round < 3; ++round) {
        RealInput::Type(text);
        expected += text;
        PumpUntil([&] { return f.field->textBuffer.size() >= expected.size(); });
        ASSERT_EQ(f.field->textBuffer, expected) << "round " << round;
    }
    EXPECT_EQ(Typed(f.field->log), expected);
    EXPECT_EQ(f.callbacks, static_cast<int>(expected.size()));
}

// A Home and then Right keys keep the caret 20 pixels inside the edge: a field
// 100 wide, a text of 30 characters each exactly 10 wide (300 in all).
TEST(FieldRealInput, TheCaretIsKeptInViewAsTheKeysMoveIt) {
    ShownField f({20, 40, 100, 20}, 10);
    f.field->SetText(std::wstring(30, L'\x6E38'));
    {
        GdiTextMeasurer measurer(f.window->BufferGraphics(), f.field->font);
        ASSERT_EQ(InputField::GetStrWidth(measurer, f.field->textBuffer, 0, 30), 300);
        ASSERT_EQ(InputField::GetStrWidth(measurer, f.field->textBuffer, 0, 29), 290);
    }
    ASSERT_EQ(Xdotool("key End"), 0u);
    ASSERT_TRUE(PumpUntil([&] { return f.field->caret == 30; }));
    EXPECT_EQ(f.field->textWidth, 300);
    EXPECT_EQ(f.field->scrollOffset, 220); // clamped to the limit: the end 20 inside
    ASSERT_EQ(Xdotool("key Home"), 0u);
    ASSERT_TRUE(PumpUntil([&] { return f.field->caret == 0; }));
    EXPECT_EQ(f.field->scrollOffset, 0);
    ASSERT_EQ(Xdotool("key --repeat 29 --delay 15 Right"), 0u);
    ASSERT_TRUE(PumpUntil([&] { return f.field->caret == 29; }));
    EXPECT_EQ(f.field->scrollOffset, 210); // 290 - (100 - 20)
}

// Pressed on the field and dragged out to the right, each pointer move scrolls
// 10 pixels until the end of the text sits 20 inside; out to the left, back by
// 10 per move down to 0.
TEST(FieldRealInput, DraggingOutOfTheFieldScrollsTenPixelsPerMove) {
    ShownField f({20, 40, 100, 20}, 10);
    f.field->SetText(std::wstring(30, L'\x6E38'));
    ASSERT_EQ(Xdotool("mousemove --sync " + f.At(44, 50) + " mousedown 1"), 0u);
    ASSERT_TRUE(PumpUntil([&] { return f.field->mouseSelecting; }));
    EXPECT_EQ(f.field->caret, 2); // 24 from the field's left edge: short of the third character's midpoint
    std::vector<int> scrolls;
    for (int move = 0; move < 25; ++move) {
        // The pointer must really move for the system to report a move.
        const int before = f.field->scrollOffset;
        ASSERT_EQ(Xdotool("mousemove --sync " + f.At(200 + move % 2, 50)), 0u);
        PumpUntil([&] { return f.field->scrollOffset != before; }, 500);
        scrolls.push_back(f.field->scrollOffset);
    }
    for (int move = 0; move < 22; ++move) {
        EXPECT_EQ(scrolls[move], 10 * (move + 1)) << "move " << move;
    }
    EXPECT_EQ(scrolls.back(), 220);
    EXPECT_EQ(f.field->selectionAnchor, 2);
    EXPECT_EQ(f.field->selectionEnd, 30);
    for (int move = 0; move < 24; ++move) {
        const int before = f.field->scrollOffset;
        ASSERT_EQ(Xdotool("mousemove --sync " + f.At(5 + move % 2, 50)), 0u);
        PumpUntil([&] { return f.field->scrollOffset != before; }, 500);
    }
    EXPECT_EQ(f.field->scrollOffset, 0);
    EXPECT_EQ(f.field->selectionEnd, 0);
    ASSERT_EQ(Xdotool("mouseup 1"), 0u);
    ASSERT_TRUE(PumpUntil([&] { return !f.field->mouseSelecting; }));
    EXPECT_EQ(f.field->selectionAnchor, 2);
    EXPECT_EQ(f.callbacks, 0);
}

// What the pop-up menu showed, read from its own window while it is open.
struct MenuSeen {
    bool opened = false;
    RECT window{};
    std::vector<std::wstring> texts;
    std::vector<bool> greyed;
    std::vector<RECT> items;
};

// Waits for the menu, reads it, then chooses with the given xdotool command,
// built from the rectangle of the item at the given position (-1: no item).
std::thread WatchMenu(MenuSeen& seen, int itemPosition, std::string keys) {
    return std::thread([&seen, itemPosition, keys] {
        HWND menuWindow = nullptr;
        const DWORD start = ::GetTickCount();
        while (menuWindow == nullptr && ::GetTickCount() - start < 5000) {
            HWND found = ::FindWindowW(L"#32768", nullptr);
            if (found != nullptr && ::IsWindowVisible(found)) {
                menuWindow = found;
            } else {
                ::Sleep(20);
            }
        }
        if (menuWindow == nullptr) {
            return;
        }
        ::Sleep(100); // let it finish painting
        seen.opened = true;
        ::GetWindowRect(menuWindow, &seen.window);
        HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(menuWindow, 0x01E1 /* MN_GETHMENU */, 0, 0));
        const int count = ::GetMenuItemCount(menu);
        for (int i = 0; i < count; ++i) {
            wchar_t text[64] = {};
            ::GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            seen.texts.emplace_back(text);
            seen.greyed.push_back((::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0);
            RECT item{};
            // No window: the rectangle is then in screen coordinates of the pop-up itself.
            ::GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &item);
            seen.items.push_back(item);
        }
        if (itemPosition >= 0 && itemPosition < count) {
            const RECT& item = seen.items[static_cast<std::size_t>(itemPosition)];
            Xdotool("mousemove --sync " + std::to_string((item.left + item.right) / 2) + " " +
                    std::to_string((item.top + item.bottom) / 2) + " click 1");
        } else {
            Xdotool("key " + keys);
        }
    });
}

const std::vector<std::wstring> kMenuTexts = {L"全选\tCtrl+A", L"", L"剪切\tCtrl+X", L"复制\tCtrl+C",
                                              L"粘贴\tCtrl+V", L"", L"清除"};

struct MenuCase {
    const char* name;
    std::wstring text;
    int anchor, end;
    const wchar_t* clipboard; // null: an empty clipboard
    bool greyed[7];
    int choose; // item position, or -1 to dismiss with Escape
    std::wstring afterText;
    int afterAnchor, afterEnd;
    std::wstring afterClipboard;
    int callbacks;
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class FieldMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(FieldMenu, OpensAtThePointerWithItsItemsAndEachCommandWorks) {
    const MenuCase& c = GetParam();
    ShownField f;
    if (c.clipboard != nullptr) {
        ASSERT_TRUE(ClipboradUtil::CopyToClipboard(f.window->Handle(), c.clipboard));
    } else {
        ASSERT_TRUE(::OpenClipboard(f.window->Handle()));
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    f.field->SetText(c.text);
    f.field->selectionAnchor = c.anchor;
    f.field->selectionEnd = c.end;
    f.field->caret = std::max(0, c.end);
    MenuSeen seen;
    std::thread watcher = WatchMenu(seen, c.choose, "Escape");
    ASSERT_EQ(Xdotool("mousemove --sync " + f.At(150, 50) + " click 3"), 0u);
    PumpUntil([&] { return seen.opened; });
    watcher.join();
    PumpFor(150);

    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.window.left, f.screen.left + 150);
    EXPECT_EQ(seen.window.top, f.screen.top + 50);
    EXPECT_EQ(seen.texts, kMenuTexts);
    for (std::size_t i = 0; i < 7 && i < seen.greyed.size(); ++i) {
        if (!kMenuTexts[i].empty()) {
            EXPECT_EQ(seen.greyed[i], c.greyed[i]) << "item " << i;
        }
    }
    EXPECT_EQ(f.field->textBuffer, c.afterText);
    EXPECT_EQ(f.field->selectionAnchor, c.afterAnchor);
    EXPECT_EQ(f.field->selectionEnd, c.afterEnd);
    EXPECT_EQ(ClipboardText(f.window->Handle()), c.afterClipboard);
    EXPECT_EQ(f.callbacks, c.callbacks);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FieldMenu,
    ::testing::Values(
        MenuCase{"PasteIntoAnEmptyField", L"", -1, -1, L"D:\\\x6E38\x620F", {1, 0, 1, 1, 0, 0, 1}, 4,
                 L"D:\\\x6E38\x620F", -1, -1, L"D:\\\x6E38\x620F", 1},
        MenuCase{"SelectAllWithoutSelection", L"C:\\Skarn", -1, -1, nullptr, {0, 0, 1, 1, 1, 0, 0}, 0, L"C:\\Skarn",
                 0, 8, L"", 0},
        MenuCase{"Cut", L"C:\\Skarn", 3, 8, L"old", {0, 0, 0, 0, 0, 0, 0}, 2, L"C:\\", -1, -1, L"Skarn", 1},
        MenuCase{"Copy", L"C:\\Skarn", 3, 8, L"old", {0, 0, 0, 0, 0, 0, 0}, 3, L"C:\\Skarn", 3, 8, L"Skarn", 0},
        MenuCase{"PasteOverTheSelection", L"C:\\Skarn", 3, 8, L"\x542F\x52A8", {0, 0, 0, 0, 0, 0, 0}, 4,
                 L"C:\\\x542F\x52A8", -1, -1, L"\x542F\x52A8", 1},
        MenuCase{"Clear", L"C:\\Skarn", 3, 8, L"old", {0, 0, 0, 0, 0, 0, 0}, 6, L"", -1, -1, L"old", 1},
        MenuCase{"DismissedWithEscape", L"C:\\Skarn", 3, 8, L"old", {0, 0, 0, 0, 0, 0, 0}, -1, L"C:\\Skarn", 3, 8,
                 L"old", 0}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

// Shift+F10 asks for the menu from the keyboard: it opens at the field's
// bottom-left corner, and the keys choose from it.
TEST(FieldRealInput, TheKeyboardMenuOpensAtTheFieldsCornerAndKeysChoose) {
    ShownField f;
    ASSERT_TRUE(ClipboradUtil::CopyToClipboard(f.window->Handle(), L"old"));
    f.field->SetText(L"C:\\Skarn");
    f.field->selectionAnchor = 3;
    f.field->selectionEnd = 8;
    MenuSeen seen;
    // Down three times: select all, cut, copy (the separator is skipped); then Enter.
    std::thread watcher = WatchMenu(seen, -1, "--delay 60 Down Down Down Return");
    ASSERT_EQ(Xdotool("key shift+F10"), 0u);
    PumpUntil([&] { return seen.opened; });
    watcher.join();
    PumpFor(150);
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.window.left, f.screen.left + 20);
    EXPECT_EQ(seen.window.top, f.screen.top + 40 + 24);
    EXPECT_EQ(ClipboardText(f.window->Handle()), L"Skarn");
    EXPECT_EQ(f.field->textBuffer, L"C:\\Skarn");
}

// ---------------------------------------------------------------- input method

std::wstring CompositionString(HIMC context, DWORD index) {
    const LONG bytes = ::ImmGetCompositionStringW(context, index, nullptr, 0);
    std::wstring text(bytes > 0 ? static_cast<std::size_t>(bytes) / 2 : 0, L'\0');
    if (bytes > 0) {
        ::ImmGetCompositionStringW(context, index, text.data(), static_cast<DWORD>(bytes));
    }
    return text;
}

bool Compose(HIMC context, const std::wstring& text) {
    return ::ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(text.c_str()),
                                      static_cast<DWORD>(text.size() * 2), nullptr, 0) != FALSE;
}

TEST(FieldInputMethod, ACompositionIsShownAtTheCaretAndItsResultInsertedOnce) {
    ShownField f;
    ASSERT_NE(f.field->imeContext.get(), nullptr) << "this system gives the window no input context";
    f.field->SetText(L"C:\\Skarn");
    f.field->caret = 3;

    ASSERT_TRUE(Compose(f.Context(), L"\x6E38\x620F"));
    PumpPending();
    EXPECT_EQ(f.field->composition, L"\x6E38\x620F");
    EXPECT_EQ(f.field->textBuffer, L"C:\\Skarn");
    EXPECT_EQ(f.callbacks, 0);
    // The composition window at the caret on the field's bottom edge, the
    // candidate list at the field's bottom-left corner with the field kept clear.
    GdiTextMeasurer measurer(f.window->BufferGraphics(), f.field->font);
    const int caretX = f.field->GetTextWidth(measurer, 3);
    COMPOSITIONFORM composition{};
    ASSERT_TRUE(::ImmGetCompositionWindow(f.Context(), &composition));
    EXPECT_EQ(composition.dwStyle, static_cast<DWORD>(CFS_POINT));
    EXPECT_EQ(composition.ptCurrentPos.x, 20 + caretX);
    EXPECT_EQ(composition.ptCurrentPos.y, 64);
    CANDIDATEFORM candidate{};
    ASSERT_TRUE(::ImmGetCandidateWindow(f.Context(), 0, &candidate));
    EXPECT_EQ(candidate.dwStyle, static_cast<DWORD>(CFS_CANDIDATEPOS));
    EXPECT_EQ(candidate.ptCurrentPos.x, 20);
    EXPECT_EQ(candidate.ptCurrentPos.y, 64);
    EXPECT_EQ(candidate.rcArea.left, 20);
    EXPECT_EQ(candidate.rcArea.top, 40);
    EXPECT_EQ(candidate.rcArea.right, 260);
    EXPECT_EQ(candidate.rcArea.bottom, 65);

    // Completed: the result string goes in once; no character message repeats it.
    ASSERT_TRUE(::ImmNotifyIME(f.Context(), NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
    PumpFor(200);
    EXPECT_EQ(f.field->textBuffer, L"C:\\\x6E38\x620F" L"Skarn");
    EXPECT_EQ(f.field->caret, 5);
    EXPECT_EQ(f.field->composition, L"");
    EXPECT_EQ(f.callbacks, 1);
    EXPECT_EQ(Typed(f.field->log), L"");
}

// A press on the field with a composition pending commits it as typed text; the
// input method is told to drop it, so no result string follows.
TEST(FieldInputMethod, APressCommitsThePendingCompositionExactlyOnce) {
    ShownField f;
    ASSERT_NE(f.field->imeContext.get(), nullptr);
    f.field->SetText(L"C:\\");
    f.field->caret = 3;
    ASSERT_TRUE(Compose(f.Context(), L"\x542F\x52A8"));
    PumpPending();
    ASSERT_EQ(f.field->composition, L"\x542F\x52A8");
    ASSERT_EQ(Xdotool("mousemove --sync " + f.At(250, 50) + " click 1"), 0u);
    ASSERT_TRUE(PumpUntil([&] { return f.callbacks > 0; }));
    PumpFor(300);
    EXPECT_EQ(f.field->textBuffer, L"C:\\\x542F\x52A8");
    EXPECT_EQ(f.callbacks, 1);
    EXPECT_EQ(f.field->composition, L"");
    EXPECT_EQ(f.field->caret, 5); // the click was beyond the end
    EXPECT_EQ(CompositionString(f.Context(), GCS_COMPSTR), L"");
    EXPECT_EQ(CompositionString(f.Context(), GCS_RESULTSTR), L"");
}

TEST(FieldInputMethod, LosingFocusDropsThePendingComposition) {
    ShownField f;
    ASSERT_NE(f.field->imeContext.get(), nullptr);
    f.field->SetText(L"C:\\");
    f.field->caret = 3;
    ASSERT_TRUE(Compose(f.Context(), L"\x6E38"));
    PumpPending();
    ASSERT_EQ(f.field->composition, L"\x6E38");
    // A press on the bare background takes the focus away.
    ASSERT_EQ(Xdotool("mousemove --sync " + f.At(300, 100) + " click 1"), 0u);
    ASSERT_TRUE(PumpUntil([&] { return f.field->imeContext.get() == nullptr; }));
    EXPECT_EQ(f.field->composition, L"");
    EXPECT_EQ(f.field->textBuffer, L"C:\\");
    EXPECT_EQ(f.callbacks, 0);
    EXPECT_FALSE(f.field->caretVisible);
}

// ---------------------------------------------------------------- caret blink

// Counts the frames the window draws.
class FrameCounter : public Graphic {
public:
    std::atomic<int> frames{0};
    void MatrixInvalid() override {}
    void Draw(Graphics&) override { ++frames; }
};

TEST(FieldBlink, TheCaretBlinksEveryHalfSecondWhileFocusedAndStopsAfter) {
    ShownField f;
    ASSERT_NE(f.field->imeContext.get(), nullptr);
    FrameCounter* counter = f.window->rootArea.GetOrAddComponent<FrameCounter>();
    f.window->eventSystem.LoseFocus();
    PumpPending();
    f.window->eventSystem.EnsureFocusOn(f.field);
    EXPECT_TRUE(f.field->caretVisible);
    std::vector<bool> phases;
    const DWORD start = ::GetTickCount();
    bool last = true;
    PumpUntil(
        [&] {
            if (f.field->caretVisible != last) {
                last = f.field->caretVisible;
                phases.push_back(last);
            }
            return false;
        },
        1300);
    const DWORD elapsed = ::GetTickCount() - start;
    EXPECT_GE(elapsed, 1300u);
    ASSERT_GE(phases.size(), 2u) << "two changes in 1.3 seconds";
    EXPECT_LE(phases.size(), 3u);
    EXPECT_FALSE(phases[0]);
    EXPECT_TRUE(phases[1]);
    EXPECT_GE(counter->frames.load(), 2) << "each change repaints";

    f.window->eventSystem.LoseFocus();
    PumpPending();
    EXPECT_FALSE(f.field->caretVisible);
    const int frames = counter->frames.load();
    PumpFor(1200);
    EXPECT_FALSE(f.field->caretVisible);
    EXPECT_EQ(counter->frames.load(), frames);
}

} // namespace
