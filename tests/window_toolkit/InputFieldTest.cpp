// The text field's editing model against a scripted system: keys, characters,
// selection, clipboard commands, the text-changed rule, scrolling, mouse
// selection, the context menu's commands, the input method and the caret blink.
// Widths come from a measurer with fixed character widths, so every scroll
// figure can be worked out by hand.
#include "InputField.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "EventSystem.h"
#include "RectangleArea.h"

using namespace TavlenLauncher;

namespace {

// Every character has the same widths unless told otherwise; scale 1 unless told.
class FixedMeasurer : public ITextMeasurer {
public:
    // A character's widths are three numbers whose sum is its advance. At the end of a measured
    // range only the first two count, as the measuring test shows. With {0, 10, 0} every unit is
    // 10 wide either way, which gives the 10 per character in the scroll and caret figures below.
    CharWidths standard{0, 10, 0};
    std::map<wchar_t, CharWidths> byCharacter;
    // GetCharWidths fails for these characters, and measuring then adds nothing for them.
    std::vector<wchar_t> unmeasurable;
    // Measured widths are divided by this, with halves going to even: 17 at scale 2 gives 8.
    float scale = 1.0f;

    bool GetCharWidths(wchar_t ch, CharWidths& widths) override {
        for (wchar_t missing : unmeasurable) {
            if (missing == ch) {
                return false;
            }
        }
        const auto found = byCharacter.find(ch);
        widths = found != byCharacter.end() ? found->second : standard;
        return true;
    }
    float Scale() const override { return scale; }
};

// Implements each system call the field makes with plain fields. Tests set the fields to script
// the answers and read them afterwards to see what the field asked for and with which arguments.
class ScriptedSystem : public IInputFieldSystem {
public:
    // Keyboard
    bool shift = false;
    bool control = false;
    // Measuring
    FixedMeasurer measurer;
    // Clipboard: nothing means no text can be read; busy means another program holds it.
    std::optional<std::wstring> clipboard;
    // While set, copy and paste both fail and clipboard keeps its contents.
    bool clipboardBusy = false;
    int copies = 0;
    // Menu
    std::vector<MenuItem> shownItems;
    // TrackPopupMenu returns this value: 0 is a dismissed menu, and -1 is used for a menu that was
    // not shown.
    int menuChoice = 0;
    int menuX = 0;
    int menuY = 0;
    // Input method
    int contextValue = 0x1234;
    bool contextAvailable = true;
    std::wstring compositionString;
    std::wstring resultString;
    std::vector<std::string> imeLog;
    // These stay -1 until the field places the windows, so a test can tell that no placement
    // happened.
    std::int32_t compositionX = -1;
    std::int32_t compositionY = -1;
    std::int32_t candidateX = -1;
    std::int32_t candidateY = -1;
    Edges candidateExclude;
    // Blink timer: steps wait here until the test runs them.
    std::deque<std::function<void()>> scheduled;
    // The delay passed to each SubmitAfter call, in order.
    std::vector<std::chrono::milliseconds> delays;
    // Makes SubmitAfter return false without queueing anything.
    bool refuseSchedule = false;
    int redraws = 0;

    bool IsKeyDown(int vk) override {
        // Only Shift and Control can read as down; every other key reads as up.
        return (vk == InputField::VkShift && shift) || (vk == InputField::VkControl && control);
    }
    std::unique_ptr<ITextMeasurer> CreateMeasurer(EventSystem&, const InputField&) override {
        // The field gets a copy of measurer as it stands at the time of the call, so later changes
        // to measurer do not reach a copy already handed out.
        return std::make_unique<FixedMeasurer>(measurer);
    }
    bool CopyToClipboard(void*, const std::wstring& text) override {
        if (clipboardBusy) {
            return false;
        }
        ++copies;
        clipboard = text;
        return true;
    }
    bool PasteFromClipboard(void*, std::wstring& text) override {
        // Cleared first, so a failed read leaves no stale text behind.
        text.clear();
        if (clipboardBusy || !clipboard) {
            return false;
        }
        text = *clipboard;
        return true;
    }
    // Depends on clipboard alone, not on clipboardBusy, so the menu can offer Paste even when the
    // read itself would fail.
    bool IsUnicodeTextAvailable() override { return clipboard.has_value(); }
    int TrackPopupMenu(void*, std::span<const MenuItem> items, int x, int y) override {
        shownItems.assign(items.begin(), items.end());
        menuX = x;
        menuY = y;
        return menuChoice;
    }
    void* ImmGetContext(void*) override {
        imeLog.push_back("get");
        return contextAvailable ? &contextValue : nullptr;
    }
    void ImmReleaseContext(void*, void* context) override {
        imeLog.push_back(context == &contextValue ? "release" : "release other");
    }
    void ImmSetOpenStatus(void*, bool open) override { imeLog.push_back(open ? "open" : "close"); }
    // An empty buffer asks for the size: the byte count, two per UTF-16 unit, is returned without
    // writing anything. Otherwise each unit is written low byte first, and the full byte count is
    // returned even if the buffer was too short.
    std::int32_t ImmGetCompositionStringW(void*, std::int32_t index, std::span<std::uint8_t> buffer) override {
        const std::wstring& source = index == InputField::GcsResultStr ? resultString : compositionString;
        const auto bytes = static_cast<std::int32_t>(source.size() * 2);
        if (buffer.empty()) {
            return bytes;
        }
        // The 2 * i + 1 < size check stops at the last whole unit the buffer holds, so a short or
        // odd-sized buffer is never written past its end.
        for (std::size_t i = 0; i < source.size() && 2 * i + 1 < buffer.size(); ++i) {
            buffer[2 * i] = static_cast<std::uint8_t>(source[i] & 0xFF);
            buffer[2 * i + 1] = static_cast<std::uint8_t>(source[i] >> 8);
        }
        return bytes;
    }
    void ImmNotifyIME(void*, std::int32_t action, std::int32_t index, std::int32_t value) override {
        imeLog.push_back("notify " + std::to_string(action) + " " + std::to_string(index) + " " +
                         std::to_string(value));
    }
    void ImmSetCompositionWindow(void*, std::int32_t x, std::int32_t y) override {
        compositionX = x;
        compositionY = y;
    }
    void ImmSetCandidateWindow(void*, std::int32_t x, std::int32_t y, const Edges& exclude) override {
        candidateX = x;
        candidateY = y;
        candidateExclude = exclude;
    }
    // Queues the task instead of running it, so a test decides exactly when each blink step
    // happens.
    bool SubmitAfter(std::chrono::milliseconds delay, std::function<void()> task) override {
        if (refuseSchedule) {
            return false;
        }
        delays.push_back(delay);
        scheduled.push_back(std::move(task));
        return true;
    }
    void PostRedraw(void*) override { ++redraws; }

    // A failed ASSERT inside this void helper returns from the helper only; the calling test
    // carries on.
    void RunNextScheduled() {
        ASSERT_FALSE(scheduled.empty());
        auto task = std::move(scheduled.front());
        // The task is popped before it runs, so a step that submits its successor leaves exactly
        // one entry, the size the blink tests count on.
        scheduled.pop_front();
        task();
    }
};

// A window without a screen: a root area, its router, one field.
struct Fixture {
    // Declared first, so destroyed last. root, and the field inside it, are destroyed first and
    // can still call system while that happens, as the field does when it releases its input
    // context.
    ScriptedSystem system;
    RectangleArea root;
    EventSystem es{nullptr, root};
    InputField* field = nullptr;
    int callbacks = 0;
    std::wstring lastCallbackText;

    // By default the field is at x 10, y 20, 100 wide and 22 high. Click points below add 10 to
    // the field-relative x, and 100 is the width W in the scroll figures.
    explicit Fixture(IntRect at = {10, 20, 100, 22}) {
        root.SetPivot({0, 0});
        root.SetSizeDelta({800, 600});
        field = root.NewChild(at.X, at.Y, at.Width, at.Height)->GetOrAddComponent<InputField>();
        field->system = &system;
        field->onTextChanged = [this](const std::wstring& text) {
            ++callbacks;
            lastCallbackText = text;
        };
    }
    // SetText first resets caret, selection and scroll. The raw members are then written directly,
    // with -1 meaning no selection end, so cases can start from states no key sequence would
    // leave, such as ends beyond the text.
    void Set(const std::wstring& text, int caret, int anchor = -1, int end = -1) {
        field->SetText(text);
        field->caret = caret;
        field->selectionAnchor = anchor;
        field->selectionEnd = end;
    }
};

// The Up arrow's key code. The field answers it with the tail alone (remeasure, then keep the
// caret in view), so pressing it triggers just that.
constexpr int kUp = 0x26;
// U+1F600, a character beyond the plane: two UTF-16 units.
const std::wstring kPair = L"\xD83D\xDE00";

// One row of the key table: the state before, the key with its modifiers and the clipboard, then
// every expected member after the call.
struct KeyCase {
    const char* name;
    std::wstring text;
    int caret, anchor, end;
    int vk;
    bool shift, control;
    std::optional<std::wstring> clipboard;
    bool clipboardBusy;
    // Expected
    std::wstring afterText;
    int afterCaret, afterAnchor, afterEnd;
    bool handled;
    int callbacks;
    bool dirty;
    std::optional<std::wstring> afterClipboard;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, EditsCaretSelectionResultAndCallback) {
    const KeyCase& c = GetParam();
    Fixture f;
    f.Set(c.text, c.caret, c.anchor, c.end);
    f.system.shift = c.shift;
    f.system.control = c.control;
    f.system.clipboard = c.clipboard;
    f.system.clipboardBusy = c.clipboardBusy;
    f.field->scrollOffset = 7; // only the tail moves it; a key without the tail leaves it
    f.es.dirty = false;

    // True only for Ctrl+A, Ctrl+V, and Ctrl+C or Ctrl+X with a selection; every other key in the
    // table reports false.
    EXPECT_EQ(f.field->OnKeyDown(f.es, c.vk), c.handled);
    EXPECT_EQ(f.field->textBuffer, c.afterText);
    EXPECT_EQ(f.field->caret, c.afterCaret);
    EXPECT_EQ(f.field->selectionAnchor, c.afterAnchor);
    EXPECT_EQ(f.field->selectionEnd, c.afterEnd);
    EXPECT_EQ(f.callbacks, c.callbacks);
    if (c.callbacks > 0) {
        EXPECT_EQ(f.lastCallbackText, c.afterText);
    }
    // Every key marks dirty except Ctrl+C and Ctrl+X without a selection, which do nothing at all.
    EXPECT_EQ(f.es.dirty, c.dirty);
    // Every text here fits the field, so the tail scrolls back to 0; Ctrl+C marks
    // dirty without it.
    const bool tail = c.dirty && !(c.vk == 'C' && c.control);
    EXPECT_EQ(f.field->scrollOffset, tail ? 0 : 7);
    EXPECT_EQ(f.system.clipboard, c.afterClipboard);
    // The invariant every operation keeps.
    EXPECT_GE(f.field->caret, 0);
    EXPECT_LE(f.field->caret, static_cast<int>(f.field->textBuffer.size()));
    if (f.field->HasSelection()) {
        EXPECT_LE(std::max(f.field->selectionAnchor, f.field->selectionEnd), static_cast<int>(f.field->textBuffer.size()));
        EXPECT_GE(std::min(f.field->selectionAnchor, f.field->selectionEnd), 0);
    }
}

const std::optional<std::wstring> kNone;

// An anchor and end of -1 mean no selection, and equal ends, such as the 2, 2 in
// CtrlXWithoutSelection, also count as none. Backspace and Delete call back even when nothing is
// removed; Cut and Paste call back only when the text changes. A pair moves the caret by both
// units: from 3 in a, pair, b, Left goes to 1.
INSTANTIATE_TEST_SUITE_P(
    InputField, KeyTable,
    ::testing::Values(
        // Backspace and Delete call back whether or not they removed anything.
        KeyCase{"BackspaceInTheMiddle", L"abcd", 2, -1, -1, InputField::VkBack, false, false, kNone, false,
                L"acd", 1, -1, -1, false, 1, true, kNone},
        KeyCase{"BackspaceAtZeroStillCallsBack", L"abcd", 0, -1, -1, InputField::VkBack, false, false, kNone, false,
                L"abcd", 0, -1, -1, false, 1, true, kNone},
        KeyCase{"BackspaceAtOneRemovesTheFirst", L"abcd", 1, -1, -1, InputField::VkBack, false, false, kNone, false,
                L"bcd", 0, -1, -1, false, 1, true, kNone},
        KeyCase{"BackspaceAtTheEnd", L"abcd", 4, -1, -1, InputField::VkBack, false, false, kNone, false, L"abc", 3,
                -1, -1, false, 1, true, kNone},
        KeyCase{"BackspaceDeletesTheSelection", L"abcd", 3, 1, 3, InputField::VkBack, true, false, kNone, false,
                L"ad", 1, -1, -1, false, 1, true, kNone},
        KeyCase{"DeleteInTheMiddle", L"abcd", 1, -1, -1, InputField::VkDelete, false, false, kNone, false, L"acd", 1,
                -1, -1, false, 1, true, kNone},
        KeyCase{"DeleteAtTheEndStillCallsBack", L"abcd", 4, -1, -1, InputField::VkDelete, false, false, kNone, false,
                L"abcd", 4, -1, -1, false, 1, true, kNone},
        KeyCase{"DeleteAtTheLastCharacter", L"abcd", 3, -1, -1, InputField::VkDelete, false, false, kNone, false,
                L"abc", 3, -1, -1, false, 1, true, kNone},
        KeyCase{"DeleteABackwardSelection", L"abcd", 1, 3, 1, InputField::VkDelete, false, false, kNone, false, L"ad",
                1, -1, -1, false, 1, true, kNone},
        // Home and End.
        KeyCase{"EndDropsTheSelection", L"abcd", 1, 0, 2, InputField::VkEnd, false, false, kNone, false, L"abcd", 4,
                -1, -1, false, 0, true, kNone},
        KeyCase{"ShiftEndSelectsToTheEnd", L"abcd", 1, -1, -1, InputField::VkEnd, true, false, kNone, false, L"abcd",
                4, 1, 4, false, 0, true, kNone},
        KeyCase{"HomeDropsTheSelection", L"abcd", 3, 1, 3, InputField::VkHome, false, false, kNone, false, L"abcd", 0,
                -1, -1, false, 0, true, kNone},
        KeyCase{"ShiftHomeSelectsToTheStart", L"abcd", 3, -1, -1, InputField::VkHome, true, false, kNone, false,
                L"abcd", 0, 3, 0, false, 0, true, kNone},
        KeyCase{"ShiftHomeKeepsTheAnchorOfASelection", L"abcdef", 3, 2, 3, InputField::VkHome, true, false, kNone,
                false, L"abcdef", 0, 2, 0, false, 0, true, kNone},
        // Left and Right collapse a selection to its near end without moving further.
        KeyCase{"LeftCollapsesToTheStart", L"abcdef", 5, 2, 5, InputField::VkLeft, false, false, kNone, false,
                L"abcdef", 2, -1, -1, false, 0, true, kNone},
        KeyCase{"LeftCollapsesABackwardSelection", L"abcdef", 2, 5, 2, InputField::VkLeft, false, false, kNone, false,
                L"abcdef", 2, -1, -1, false, 0, true, kNone},
        KeyCase{"RightCollapsesToTheEnd", L"abcdef", 2, 5, 2, InputField::VkRight, false, false, kNone, false,
                L"abcdef", 5, -1, -1, false, 0, true, kNone},
        KeyCase{"LeftAtZeroStays", L"abc", 0, -1, -1, InputField::VkLeft, false, false, kNone, false, L"abc", 0, -1,
                -1, false, 0, true, kNone},
        KeyCase{"RightAtTheEndStays", L"abc", 3, -1, -1, InputField::VkRight, false, false, kNone, false, L"abc", 3,
                -1, -1, false, 0, true, kNone},
        KeyCase{"LeftMovesOne", L"abc", 2, -1, -1, InputField::VkLeft, false, false, kNone, false, L"abc", 1, -1, -1,
                false, 0, true, kNone},
        // Shift with Left and Right, at the ends too.
        KeyCase{"ShiftLeftAtZeroSelectsNothing", L"abc", 0, -1, -1, InputField::VkLeft, true, false, kNone, false,
                L"abc", 0, 0, 0, false, 0, true, kNone},
        KeyCase{"ShiftRightAtTheEndSelectsNothing", L"abc", 3, -1, -1, InputField::VkRight, true, false, kNone, false,
                L"abc", 3, 3, 3, false, 0, true, kNone},
        KeyCase{"ShiftLeftOnEmptyText", L"", 0, -1, -1, InputField::VkLeft, true, false, kNone, false, L"", 0, 0, 0,
                false, 0, true, kNone},
        KeyCase{"ShiftRightOnEmptyText", L"", 0, -1, -1, InputField::VkRight, true, false, kNone, false, L"", 0, 0, 0,
                false, 0, true, kNone},
        KeyCase{"ShiftRightSelectsOne", L"abcdef", 2, -1, -1, InputField::VkRight, true, false, kNone, false,
                L"abcdef", 3, 2, 3, false, 0, true, kNone},
        KeyCase{"ShiftLeftShrinksASelection", L"abcdef", 4, 2, 4, InputField::VkLeft, true, false, kNone, false,
                L"abcdef", 3, 2, 3, false, 0, true, kNone},
        // A press leaves anchor and end equal where it landed; after the caret moved
        // on, Shift extends from the caret, not from the press.
        KeyCase{"ShiftRightAfterAPressAndAMove", L"abcd", 3, 1, 1, InputField::VkRight, true, false, kNone, false,
                L"abcd", 4, 3, 4, false, 0, true, kNone},
        // Left over after deleting behind a press: the old ends lie beyond the text.
        KeyCase{"ShiftLeftWithEndsBeyondTheText", L"a", 1, 3, 3, InputField::VkLeft, true, false, kNone, false, L"a",
                0, 1, 0, false, 0, true, kNone},
        // Ctrl+A.
        KeyCase{"CtrlASelectsAllKeepingTheCaret", L"abc", 1, -1, -1, 'A', false, true, kNone, false, L"abc", 1, 0, 3,
                true, 0, true, kNone},
        KeyCase{"CtrlAOnEmptyTextSelectsNothing", L"", 0, -1, -1, 'A', false, true, kNone, false, L"", 0, 0, 0, true,
                0, true, kNone},
        KeyCase{"AWithoutCtrlIsJustTheTail", L"abc", 1, 0, 2, 'A', false, false, kNone, false, L"abc", 1, 0, 2, false,
                0, true, kNone},
        // Ctrl+C.
        KeyCase{"CtrlCWithoutSelectionDoesNothingAtAll", L"abc", 1, -1, -1, 'C', false, true, L"old", false, L"abc", 1,
                -1, -1, false, 0, false, L"old"},
        KeyCase{"CtrlCCopiesTheSelection", L"abcd", 3, 3, 1, 'C', false, true, L"old", false, L"abcd", 3, 3, 1, true,
                0, true, L"bc"},
        // Ctrl+X.
        KeyCase{"CtrlXWithoutSelectionDoesNothingAtAll", L"abc", 1, 2, 2, 'X', false, true, L"old", false, L"abc", 1,
                2, 2, false, 0, false, L"old"},
        KeyCase{"CtrlXCutsTheSelection", L"abcd", 3, 1, 3, 'X', false, true, L"old", false, L"ad", 1, -1, -1, true, 1,
                true, L"bc"},
        KeyCase{"CtrlXKeepsTheTextWhenTheClipboardIsBusy", L"abcd", 3, 1, 3, 'X', false, true, L"old", true, L"abcd",
                3, 1, 3, true, 0, true, L"old"},
        // Ctrl+V, with Shift too.
        KeyCase{"CtrlVPastesOverTheSelection", L"abcd", 3, 1, 3, 'V', false, true, L"XYZ", false, L"aXYZd", 4, -1, -1,
                true, 1, true, L"XYZ"},
        KeyCase{"CtrlShiftVPastesAtTheCaret", L"ab", 1, -1, -1, 'V', true, true, L"Q", false, L"aQb", 2, -1, -1, true,
                1, true, L"Q"},
        KeyCase{"CtrlVWithNothingToReadChangesNothing", L"abcd", 3, 1, 3, 'V', false, true, kNone, false, L"abcd", 3,
                1, 3, true, 0, true, kNone},
        KeyCase{"CtrlVWhileTheClipboardIsBusy", L"ab", 1, -1, -1, 'V', false, true, L"Q", true, L"ab", 1, -1, -1,
                true, 0, true, L"Q"},
        KeyCase{"UpIsJustTheTail", L"abc", 2, -1, -1, kUp, false, false, kNone, false, L"abc", 2, -1, -1, false, 0,
                true, kNone},
        // A character beyond the plane (two units) is one character to every key.
        KeyCase{"BackspaceRemovesAPairWhole", L"a" + kPair, 3, -1, -1, InputField::VkBack, false, false, kNone, false,
                L"a", 1, -1, -1, false, 1, true, kNone},
        KeyCase{"DeleteRemovesAPairWhole", kPair + L"b", 0, -1, -1, InputField::VkDelete, false, false, kNone, false,
                L"b", 0, -1, -1, false, 1, true, kNone},
        KeyCase{"LeftStepsOverAPair", L"a" + kPair + L"b", 3, -1, -1, InputField::VkLeft, false, false, kNone, false,
                L"a" + kPair + L"b", 1, -1, -1, false, 0, true, kNone},
        KeyCase{"RightStepsOverAPair", L"a" + kPair + L"b", 1, -1, -1, InputField::VkRight, false, false, kNone, false,
                L"a" + kPair + L"b", 3, -1, -1, false, 0, true, kNone},
        KeyCase{"ShiftLeftSelectsAPairWhole", L"a" + kPair, 3, -1, -1, InputField::VkLeft, true, false, kNone, false,
                L"a" + kPair, 1, 3, 1, false, 0, true, kNone},
        KeyCase{"ShiftRightSelectsAPairWhole", kPair + L"b", 0, -1, -1, InputField::VkRight, true, false, kNone, false,
                kPair + L"b", 2, 0, 2, false, 0, true, kNone},
        KeyCase{"LeftFromInsideAPairGoesToItsStart", L"a" + kPair, 2, -1, -1, InputField::VkLeft, false, false, kNone,
                false, L"a" + kPair, 1, -1, -1, false, 0, true, kNone},
        // A lone half is a character of its own.
        KeyCase{"BackspaceAfterALoneHalf", L"a\xD83D", 2, -1, -1, InputField::VkBack, false, false, kNone, false,
                L"a", 1, -1, -1, false, 1, true, kNone},
        KeyCase{"BackspaceAfterALoneLowHalf", L"\xDE00\xDE00", 2, -1, -1, InputField::VkBack, false, false, kNone,
                false, L"\xDE00", 1, -1, -1, false, 1, true, kNone},
        KeyCase{"DeleteBeforeALoneHalf", L"\xD83D" L"b", 0, -1, -1, InputField::VkDelete, false, false, kNone, false,
                L"b", 0, -1, -1, false, 1, true, kNone}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

struct CharCase {
    const char* name;
    std::wstring text;
    int caret, anchor, end;
    // The unit passed to OnChar; it is an int so that negative values can be tried.
    int c;
    std::wstring afterText;
    int afterCaret;
    int callbacks;
};

void PrintTo(const CharCase& c, std::ostream* os) { *os << c.name; }

class CharTable : public ::testing::TestWithParam<CharCase> {};

TEST_P(CharTable, InsertsPrintableUnitsAndAlwaysMarksDirty) {
    const CharCase& c = GetParam();
    Fixture f;
    f.Set(c.text, c.caret, c.anchor, c.end);
    f.field->scrollOffset = 5;
    f.es.dirty = false;
    f.field->OnChar(f.es, c.c);
    EXPECT_EQ(f.field->textBuffer, c.afterText);
    EXPECT_EQ(f.field->caret, c.afterCaret);
    EXPECT_EQ(f.callbacks, c.callbacks);
    // Dirty is marked for every unit, whether it is inserted or ignored.
    EXPECT_TRUE(f.es.dirty);
    EXPECT_EQ(f.field->scrollOffset, 5); // characters neither measure nor scroll
}

// Units below 32, 127 and negative values insert nothing and leave any selection in place. Every
// other unit, a lone surrogate included, replaces the selection or goes in at the caret, and calls
// back once. In ReplacesTheSelection, 0..2 of abc becomes Z, with the caret after it at 1.
INSTANTIATE_TEST_SUITE_P(
    InputField, CharTable,
    ::testing::Values(CharCase{"Letter", L"ab", 1, -1, -1, 'x', L"axb", 2, 1},
                      CharCase{"DelFromCtrlBackspaceInsertsNothing", L"ab", 2, -1, -1, 127, L"ab", 2, 0},
                      CharCase{"DelLeavesTheSelection", L"abc", 2, 0, 2, 127, L"abc", 2, 0},
                      CharCase{"Space", L"ab", 0, -1, -1, 32, L" ab", 1, 1},
                      CharCase{"EnterIsIgnored", L"ab", 1, -1, -1, 13, L"ab", 1, 0},
                      CharCase{"TabIsIgnored", L"ab", 1, -1, -1, 9, L"ab", 1, 0},
                      CharCase{"BackspaceCodeIsIgnored", L"ab", 1, -1, -1, 8, L"ab", 1, 0},
                      CharCase{"UnitSeparatorIsIgnored", L"ab", 1, 0, 2, 31, L"ab", 1, 0},
                      CharCase{"NegativeIsIgnored", L"ab", 1, -1, -1, -5, L"ab", 1, 0},
                      CharCase{"ReplacesTheSelection", L"abc", 2, 0, 2, 'Z', L"Zc", 1, 1},
                      CharCase{"ChineseUnit", L"C:\\", 3, -1, -1, 0x4F60, L"C:\\\x4F60", 4, 1},
                      CharCase{"LoneHighSurrogateIsKept", L"ab", 1, -1, -1, 0xD83D, std::wstring(L"a\xD83D" L"b"), 2, 1},
                      CharCase{"TheSecondHalfCompletesAPair", L"a\xD83D", 2, -1, -1, 0xDE00, L"a" + kPair, 3, 1}),
    [](const ::testing::TestParamInfo<CharCase>& info) { return std::string(info.param.name); });

TEST(InputFieldEditing, ACharacterOutsideThePlaneArrivesAsTwoUnitsAndStaysWhole) {
    Fixture f;
    f.Set(L"", 0);
    f.field->OnChar(f.es, 0xD83D);
    f.field->OnChar(f.es, 0xDE00);
    EXPECT_EQ(f.field->textBuffer, kPair);
    // Each half arrives as its own OnChar call and calls back on its own, giving two callbacks;
    // the caret ends after both units, at 2.
    EXPECT_EQ(f.field->caret, 2);
    EXPECT_EQ(f.callbacks, 2);
    // Typed after Left, a character goes before it, not between its halves.
    f.field->OnKeyDown(f.es, InputField::VkLeft);
    f.field->OnChar(f.es, 'x');
    EXPECT_EQ(f.field->textBuffer, L"x" + kPair);
    // Selected and deleted from the end, it goes whole.
    f.field->OnKeyDown(f.es, InputField::VkEnd);
    f.system.shift = true;
    f.field->OnKeyDown(f.es, InputField::VkLeft);
    // Shift+Left from the end selects both units, so GetSelectedText returns the whole pair.
    EXPECT_EQ(f.field->GetSelectedText(), kPair);
    f.system.shift = false;
    f.field->OnKeyDown(f.es, InputField::VkBack);
    EXPECT_EQ(f.field->textBuffer, L"x");
    EXPECT_EQ(f.lastCallbackText, L"x");
}

// SetText resets caret, selection and scroll but not textWidth, which stays at 80 until the next
// measure. It never calls onTextChanged.
TEST(InputFieldEditing, ReplacingTheTextFromOutsideNeitherCallsBackNorMeasures) {
    Fixture f;
    f.Set(L"old text", 5, 1, 4);
    f.field->scrollOffset = 40;
    f.field->textWidth = 80;
    f.field->SetText(L"C:\\Program Files\\SkarnLauncher");
    EXPECT_EQ(f.field->textBuffer, L"C:\\Program Files\\SkarnLauncher");
    EXPECT_EQ(f.field->caret, 0);
    EXPECT_EQ(f.field->selectionAnchor, -1);
    EXPECT_EQ(f.field->selectionEnd, -1);
    EXPECT_EQ(f.field->scrollOffset, 0);
    EXPECT_EQ(f.field->textWidth, 80);
    EXPECT_EQ(f.callbacks, 0);
}

TEST(InputFieldEditing, ALargePasteIsInsertedWhole) {
    Fixture f;
    f.Set(L"ab", 1);
    std::wstring large(100000, L'x');
    // Every seventh unit is a letter, so the check covers the content and order of the pasted
    // text, not only its length.
    for (std::size_t i = 0; i < large.size(); i += 7) {
        large[i] = static_cast<wchar_t>(L'a' + i % 26);
    }
    f.system.clipboard = large;
    f.system.control = true;
    EXPECT_TRUE(f.field->OnKeyDown(f.es, 'V'));
    EXPECT_EQ(f.field->textBuffer.size(), 100002u);
    EXPECT_EQ(f.field->textBuffer, L"a" + large + L"b");
    EXPECT_EQ(f.field->caret, 100001);
    // 100002 units at 10 each.
    EXPECT_EQ(f.field->textWidth, 1000020);
    // Keeping the caret in view on a text a million pixels wide.
    EXPECT_EQ(f.field->scrollOffset, 1000010 - 80);
    // And a click on it answers from one pass over the text.
    f.field->OnPointDown(f.es, 10 + 55, 25);
    // The pointer lands 55 into the field, so at text x 1000010 - 80 + 55. Units are 10 wide with
    // midpoints at 5, so adding 5 and dividing by 10 gives the caret.
    EXPECT_EQ(f.field->caret, (1000010 - 80 + 55 + 5) / 10);
}

// ---------------------------------------------------------------- measuring

TEST(InputFieldMeasuring, APairCountsTheFirstFullAdvanceAndTheSecondsInkOnly) {
    FixedMeasurer m;
    // a is 1 + 6 + 3 = 10 in full and 1 + 6 = 7 as the last character; b is 11 in full and 7 as
    // the last. So ab is 10 + 7 and ba is 11 + 7. In ab? the unmeasurable ? ends the range, so b
    // counts in full: 10 + 11.
    m.byCharacter[L'a'] = {1, 6, 3};
    m.byCharacter[L'b'] = {2, 5, 4};
    m.unmeasurable = {L'?'};
    struct Case {
        std::wstring s;
        int start, end;
        float scale;
        int expected;
    } cases[] = {
        {L"ab", 0, 2, 1.0f, 10 + 7},
        {L"ba", 0, 2, 1.0f, 11 + 7},
        {L"ab", 0, 1, 1.0f, 7},         // a alone: its trailing space is left out
        {L"ab", 1, 5, 1.0f, 7},         // an end beyond the string is cut
        {L"ab", 2, 5, 1.0f, 0},
        {L"ab", 1, 1, 1.0f, 0},
        {L"", 0, 3, 1.0f, 0},
        {L"a?b", 0, 3, 1.0f, 10 + 7},   // no widths: adds nothing
        {L"ab?", 0, 3, 1.0f, 10 + 11},  // ... also as the last character
        {L"ab", 0, 2, 2.0f, 8},         // 17 / 2 = 8.5, halves to even
        {L"ba", 0, 2, 2.0f, 9},         // 18 / 2
        {L"aab", 0, 3, 2.0f, 14},       // 27 / 2 = 13.5 -> 14
        {L"ab", -3, 2, 1.0f, 17},       // only indices inside the string count
    };
    for (const Case& c : cases) {
        m.scale = c.scale;
        // The same measurer is used for every case; only its scale is reset each time.
        EXPECT_EQ(InputField::GetStrWidth(m, c.s, c.start, c.end), c.expected)
            << std::string(c.s.begin(), c.s.end()) << " " << c.start << ".." << c.end << " at " << c.scale;
    }
}

TEST(InputFieldMeasuring, CaretFromAPointTakesTheMidpointAsAfter) {
    Fixture f;
    FixedMeasurer m; // 10 per unit
    struct Case {
        std::wstring text;
        std::vector<std::pair<int, int>> points; // x, caret
    } cases[] = {
        {L"abcd", {{-3, 0}, {0, 0}, {4, 0}, {5, 1}, {10, 1}, {14, 1}, {15, 2}, {34, 3}, {35, 4}, {40, 4}, {500, 4}}},
        {L"", {{12, 0}}},
        // The pair is one character 20 wide, from 10 to 30, its midpoint at 20:
        // the caret goes before it or after it, never between its halves.
        {L"a" + kPair + L"b", {{9, 1}, {15, 1}, {19, 1}, {20, 3}, {25, 3}, {30, 3}, {35, 4}}},
        {kPair, {{0, 0}, {9, 0}, {10, 2}, {20, 2}, {21, 2}}},
    };
    // For abcd, the characters span 0..10, 10..20 and so on. x 4 lies before the first midpoint,
    // 5, and gives 0; x 5 is on the midpoint and gives 1. Points left of the text give 0, and
    // points right of it give the end, 4.
    for (const Case& c : cases) {
        // f's field holds the text, but the measurer used is the one passed in, m, not one the
        // system would create.
        f.Set(c.text, 0);
        for (const auto& [x, expected] : c.points) {
            EXPECT_EQ(f.field->GetCaretPosFromPoint(m, x), expected) << c.text.size() << " units, x " << x;
        }
    }
}

// The one-pass caret search agrees with measuring each prefix anew, as the
// prefixes are defined, for any widths and scale: the prefixes that end
// between characters, a character beyond the plane being its two units.
TEST(InputFieldMeasuring, CaretFromAPointAgreesWithMeasuringEveryPrefix) {
    // A fixed seed makes every round, and any failure, repeat exactly.
    std::mt19937 random(20240611);
    // Both halves of a pair are among the single units, so lone halves also appear in the text.
    const wchar_t units[] = {L'a', L'b', L'c', L'd', L'e', L'f', 0xD83D, 0xDE00};
    for (int round = 0; round < 200; ++round) {
        Fixture f;
        FixedMeasurer m;
        const float scales[] = {1.0f, 1.25f, 1.5f, 2.0f, 1.75f};
        m.scale = scales[round % 5];
        std::wstring text;
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) {
            // Pairs, and now and then a half alone.
            if (random() % 4 == 0) {
                text += kPair;
            } else {
                text += units[random() % std::size(units)];
            }
        }
        for (const wchar_t ch : units) {
            // Random widths can be negative: the first number ranges from -2 to 4 and the last
            // from -3 to 3. So prefix widths need not grow with length, and the reference below
            // scans the prefixes in order and stops at the first whose width reaches x.
            m.byCharacter[ch] = {static_cast<int>(random() % 7) - 2, static_cast<int>(random() % 20),
                                 static_cast<int>(random() % 7) - 3};
        }
        if (round % 3 == 0) {
            // Every third round also makes c and a lone low half unmeasurable, so they add nothing
            // to any width.
            m.unmeasurable = {L'c', 0xDE00};
        }
        f.Set(text, 0);
        const int size = static_cast<int>(text.size());
        // True for an index between a high half and the low half after it, where the caret must
        // never land.
        const auto insidePair = [&](int i) {
            return i > 0 && i < size && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF && text[i] >= 0xDC00 &&
                   text[i] <= 0xDFFF;
        };
        for (int x = -5; x < 250; ++x) {
            // The definition: the first prefix ending between characters whose
            // width reaches x, split at the midpoint from the one before.
            int expected = size;
            int previous = 0;
            int before = 0;
            for (int end = 1; end <= size; ++end) {
                if (insidePair(end)) {
                    continue;
                }
                const int width = InputField::GetStrWidth(m, text, 0, end);
                if (x <= width) {
                    // For example, with previous 10 and width 30 the midpoint is 20: x 20 gives
                    // end and x 19 gives before. Integer division truncates, so the midpoint of 10
                    // and 25 is 17.
                    expected = (previous + width) / 2 <= x ? end : before;
                    break;
                }
                previous = width;
                before = end;
            }
            const int found = f.field->GetCaretPosFromPoint(m, x);
            ASSERT_EQ(found, expected) << "round " << round << " x " << x;
            // Besides matching the reference, the result must never split a pair.
            ASSERT_FALSE(insidePair(found)) << "round " << round << " x " << x;
        }
    }
}

struct ScrollCase {
    const char* name;
    int characters; // each 10 wide
    int caret;
    int scrollBefore;
    std::wstring composition;
    int scrollAfter;
};

void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class ScrollTable : public ::testing::TestWithParam<ScrollCase> {};

// Field width W = 100: the caret is kept 20 pixels inside either edge.
TEST_P(ScrollTable, KeepsTheCaretInView) {
    const ScrollCase& c = GetParam();
    Fixture f;
    f.Set(std::wstring(static_cast<std::size_t>(c.characters), L'x'), c.caret);
    f.field->composition = c.composition;
    f.field->scrollOffset = c.scrollBefore;
    f.field->OnKeyDown(f.es, kUp); // the tail: remeasure, then keep the caret in view
    // The remeasure includes the composition: 10 per unit of text and composition together.
    EXPECT_EQ(f.field->textWidth, 10 * (c.characters + static_cast<int>(c.composition.size())));
    EXPECT_EQ(f.field->scrollOffset, c.scrollAfter);
}

// With W 100 and a 20 margin, the caret's x minus the scroll must lie between 20 and 80, and the
// scroll is held between 0 and text width - 100 + 20. CaretAt290Of300: 290 - 80 = 210.
// CaretNearTheLeftEdge: 110 - 20 = 90. EndInViewWithRoomToSpare: 250 - 230 = 20 is in view, but
// 230 exceeds the limit 300 - 100 + 20 = 220. TheCompositionCountsAtTheCaret: the caret sits after
// yyy at 230, so 230 - 80 = 150.
INSTANTIATE_TEST_SUITE_P(
    InputField, ScrollTable,
    ::testing::Values(ScrollCase{"CaretAt290Of300", 30, 29, 0, L"", 210},
                      ScrollCase{"CaretAtTheEndOf300IsClampedToTheLimit", 30, 30, 0, L"", 220},
                      ScrollCase{"CaretAt10WithScroll50", 30, 1, 50, L"", 0},
                      ScrollCase{"CaretInViewKeepsTheScroll", 30, 15, 100, L"", 100},
                      ScrollCase{"CaretNearTheLeftEdge", 30, 11, 100, L"", 90},
                      ScrollCase{"AShortTextScrollsBack", 5, 5, 30, L"", 0},
                      ScrollCase{"EndInViewWithRoomToSpare", 30, 25, 230, L"", 220},
                      ScrollCase{"TheCompositionCountsAtTheCaret", 30, 20, 0, L"yyy", 150},
                      ScrollCase{"EmptyText", 0, 0, 12, L"", 0}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- mouse

TEST(InputFieldMouse, PressPlacesTheCaretAndDragAutoScrollsTenPerMove) {
    Fixture f; // field at x 10, width 100
    f.Set(std::wstring(30, L'x'), 0);   // 300 wide
    f.field->OnPointDown(f.es, 10 + 54, 25); // 54 -> between 5 and 6, midpoint 55
    EXPECT_EQ(f.field->caret, 5);
    // The press sets both anchor and end to the caret: there is no selection yet, but a drag
    // extends from here.
    EXPECT_EQ(f.field->selectionAnchor, 5);
    EXPECT_EQ(f.field->selectionEnd, 5);
    EXPECT_TRUE(f.field->mouseSelecting);
    EXPECT_FALSE(f.field->HasSelection());

    // Right of the field: 10 per move until the end sits 20 inside (300 - 100 + 20).
    for (int move = 1; move <= 24; ++move) {
        f.es.dirty = false;
        f.field->OnMouseMove(f.es, 200, 25);
        // Ten per move from 0: the 22nd move reaches 220, the limit 300 - 100 + 20, and the last
        // two moves stay there.
        EXPECT_EQ(f.field->scrollOffset, std::min(10 * move, 220)) << "move " << move;
        EXPECT_TRUE(f.es.dirty);
        // The pointer is 190 into the field. At move 3, with scroll 30, (190 + 30 + 5) / 10 = 22.
        // From scroll 110 on, the point lies past the 300-wide text and the end holds at 30.
        EXPECT_EQ(f.field->selectionEnd, std::min(30, (190 + f.field->scrollOffset + 5) / 10));
    }
    EXPECT_EQ(f.field->caret, 5); // the press's caret and anchor stay
    EXPECT_EQ(f.field->selectionAnchor, 5);
    EXPECT_TRUE(f.field->HasSelection());

    // Inside the field: no scrolling.
    f.field->OnMouseMove(f.es, 60, 25);
    // x 60 is 50 into the field, inside both edges, so the scroll stays put and only the selection
    // end moves.
    EXPECT_EQ(f.field->scrollOffset, 220);
    EXPECT_EQ(f.field->selectionEnd, (50 + 220 + 5) / 10);

    // Left of it: 10 per move down to 0.
    for (int move = 1; move <= 25; ++move) {
        f.field->OnMouseMove(f.es, 3, 25);
        EXPECT_EQ(f.field->scrollOffset, std::max(220 - 10 * move, 0)) << "move " << move;
    }
    // At scroll 0 the pointer is 7 left of the text, so the end goes to 0.
    EXPECT_EQ(f.field->selectionEnd, 0);

    // Release ends the drag; later moves do nothing and mark nothing.
    f.es.dirty = false;
    f.field->OnPointUp(f.es, false);
    EXPECT_FALSE(f.field->mouseSelecting);
    EXPECT_FALSE(f.es.dirty);
    // With no drag in progress, even a move past the right edge neither scrolls nor marks dirty.
    f.field->OnMouseMove(f.es, 200, 25);
    EXPECT_EQ(f.field->scrollOffset, 0);
    EXPECT_FALSE(f.es.dirty);
}

// A drag scrolls only once the pointer is beyond the field: on either edge
// itself, it selects without scrolling.
TEST(InputFieldMouse, ADragScrollsOnlyBeyondTheEdges) {
    const struct {
        int x;
        int scrollAfter;
    } cases[] = {
        {9, 40},   // one left of the field's left edge, x 10
        {10, 50},  // on it
        {110, 50}, // on the right edge, x 10 + 100
        {111, 60}, // one beyond
    };
    for (const auto& c : cases) {
        Fixture f;
        f.Set(std::wstring(30, L'x'), 0); // 300 wide
        f.field->OnPointDown(f.es, 10 + 54, 25);
        f.field->scrollOffset = 50;
        f.field->OnMouseMove(f.es, c.x, 25);
        EXPECT_EQ(f.field->scrollOffset, c.scrollAfter) << "x " << c.x;
        // At x 111: 111 - 10 + 60 + 5 = 166, and dividing by 10 gives 16.
        EXPECT_EQ(f.field->selectionEnd, (c.x - 10 + c.scrollAfter + 5) / 10) << "x " << c.x;
    }
}

TEST(InputFieldMouse, APressWithAPendingCompositionCommitsItOnce) {
    Fixture f;
    f.Set(L"ab", 1);
    f.field->OnFocus(f.es, true);
    f.field->composition = L"\x4F60\x597D";
    f.system.imeLog.clear();
    f.field->OnPointDown(f.es, 10 + 200, 25); // beyond the text: caret to the end
    // The composition goes in at the old caret, 1, before the press places the caret. The press
    // then places it against the new four-unit text, at its end, 4.
    EXPECT_EQ(f.field->textBuffer, L"a\x4F60\x597D" L"b");
    EXPECT_EQ(f.field->composition, L"");
    EXPECT_EQ(f.callbacks, 1);
    EXPECT_EQ(f.lastCallbackText, L"a\x4F60\x597D" L"b");
    EXPECT_EQ(f.field->caret, 4);
    // The input method is told to drop its copy, not to deliver it as a result.
    EXPECT_EQ(f.system.imeLog, (std::vector<std::string>{"notify 21 4 0"}));

    // Without an input context nothing is committed.
    Fixture g;
    g.system.contextAvailable = false;
    g.Set(L"ab", 1);
    g.field->OnFocus(g.es, true);
    g.field->composition = L"x";
    // Without a context, the press leaves the pending composition out of the text and calls
    // nothing back.
    g.field->OnPointDown(g.es, 10, 25);
    EXPECT_EQ(g.field->textBuffer, L"ab");
    EXPECT_EQ(g.callbacks, 0);
}

// ---------------------------------------------------------------- context menu

struct MenuCase {
    const char* name;
    std::wstring text;
    int caret, anchor, end;
    std::optional<std::wstring> clipboard;
    bool enabled[5]; // select all, cut, copy, paste, clear
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class MenuStates : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuStates, ItemsAreEnabledByTextSelectionAndClipboard) {
    const MenuCase& c = GetParam();
    Fixture f;
    f.Set(c.text, c.caret, c.anchor, c.end);
    f.system.clipboard = c.clipboard;
    f.system.menuChoice = 0;
    f.field->ShowContextMenu(f.es, 321, 654);
    EXPECT_EQ(f.system.menuX, 321);
    EXPECT_EQ(f.system.menuY, 654);
    // Seven items: five commands and two separators with id 0.
    ASSERT_EQ(f.system.shownItems.size(), 7u);
    const int ids[] = {1, 0, 2, 3, 4, 0, 5};
    const wchar_t* texts[] = {L"全选\tCtrl+A", L"", L"剪切\tCtrl+X", L"复制\tCtrl+C", L"粘贴\tCtrl+V", L"",
                              L"清除"};
    int item = 0;
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(f.system.shownItems[i].id, ids[i]);
        EXPECT_EQ(f.system.shownItems[i].text, texts[i]);
        // Separators have no enabled state to check; item indexes enabled over the five commands
        // only.
        if (ids[i] != 0) {
            EXPECT_EQ(f.system.shownItems[i].enabled, c.enabled[item]) << "item " << ids[i];
            ++item;
        }
    }
}

// Select All and Clear need text, Cut and Copy need a selection, and Paste needs only readable
// clipboard text, even in an empty field. TextWithoutSelection's equal ends, 1 and 1, count as no
// selection.
INSTANTIATE_TEST_SUITE_P(
    InputField, MenuStates,
    ::testing::Values(MenuCase{"EmptyFieldWithClipboardText", L"", 0, -1, -1, L"x", {false, false, false, true, false}},
                      MenuCase{"EmptyFieldWithoutClipboardText", L"", 0, -1, -1, std::nullopt,
                               {false, false, false, false, false}},
                      MenuCase{"TextWithoutSelection", L"abc", 1, 1, 1, std::nullopt, {true, false, false, false, true}},
                      MenuCase{"TextWithSelection", L"abc", 1, 1, 3, L"x", {true, true, true, true, true}}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST(InputFieldMenu, EachCommandDoesWhatItsShortcutDoes) {
    struct Case {
        const char* name;
        int choice;
        std::wstring afterText;
        int afterCaret, afterAnchor, afterEnd;
        int callbacks;
        std::optional<std::wstring> afterClipboard;
        int afterScroll;
    } cases[] = {
        {"SelectAll", InputField::MenuSelectAll, L"abcdef", 3, 0, 6, 0, L"clip", 0},
        {"Cut", InputField::MenuCut, L"aef", 1, -1, -1, 1, L"bcd", 0},
        {"Copy", InputField::MenuCopy, L"abcdef", 3, 1, 4, 0, L"bcd", 35}, // set dirty only: no tail
        {"Paste", InputField::MenuPaste, L"aclipef", 5, -1, -1, 1, L"clip", 0},
        {"Clear", InputField::MenuClear, L"", 0, -1, -1, 1, L"clip", 0},
        {"Dismissed", 0, L"abcdef", 3, 1, 4, 0, L"clip", 35},
    };
    // Each command starts from abcdef with 1..4 selected, caret 3 and scroll 35. Cut leaves aef
    // and copies bcd; Paste puts clip over bcd and leaves the caret after it, at 5. Copy and a
    // dismissed menu keep the scroll at 35 because they mark dirty without the tail. The other
    // commands rescroll to 0, since every result fits the field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Set(L"abcdef", 3, 1, 4);
        f.field->scrollOffset = 35;
        f.system.clipboard = L"clip";
        f.system.menuChoice = c.choice;
        f.es.dirty = false;
        f.field->ShowContextMenu(f.es, 5, 5);
        EXPECT_EQ(f.field->textBuffer, c.afterText);
        EXPECT_EQ(f.field->caret, c.afterCaret);
        EXPECT_EQ(f.field->selectionAnchor, c.afterAnchor);
        EXPECT_EQ(f.field->selectionEnd, c.afterEnd);
        EXPECT_EQ(f.callbacks, c.callbacks);
        EXPECT_EQ(f.system.clipboard, c.afterClipboard);
        EXPECT_EQ(f.field->scrollOffset, c.afterScroll);
        // Every menu that is shown marks dirty, a dismissed one included.
        EXPECT_TRUE(f.es.dirty);
        if (c.choice == InputField::MenuClear) {
            EXPECT_EQ(f.lastCallbackText, L"");
            EXPECT_EQ(f.field->textWidth, 0);
        }
    }
}

TEST(InputFieldMenu, NoMenuMeansNoChange) {
    Fixture f;
    f.Set(L"abc", 1, 0, 2);
    // -1 is a menu that was not shown: nothing changes and dirty stays clear.
    f.system.menuChoice = -1;
    f.es.dirty = false;
    f.field->ShowContextMenu(f.es, 0, 0);
    EXPECT_FALSE(f.es.dirty);
    EXPECT_EQ(f.field->textBuffer, L"abc");
    EXPECT_TRUE(f.field->HasSelection());
}

TEST(InputFieldMenu, CutKeepsTheTextWhenTheClipboardIsBusy) {
    Fixture f;
    f.Set(L"abcdef", 3, 1, 4);
    f.system.clipboardBusy = true;
    f.system.menuChoice = InputField::MenuCut;
    // The copy is refused, so the text and selection stay as they were and nothing calls back.
    f.field->ShowContextMenu(f.es, 0, 0);
    EXPECT_EQ(f.field->textBuffer, L"abcdef");
    EXPECT_EQ(f.callbacks, 0);
    EXPECT_TRUE(f.field->HasSelection());
}

// ---------------------------------------------------------------- input method

std::intptr_t Flags(std::int32_t flags) { return flags; }

TEST(InputFieldInputMethod, CompositionAndResultStrings) {
    struct Case {
        const char* name;
        std::int32_t flags;
        std::wstring compositionString, resultString;
        std::wstring afterText, afterComposition;
        int afterCaret, callbacks;
    } cases[] = {
        {"CompositionShown", InputField::GcsCompStr, L"ni", L"", L"abcd", L"ni", 3, 0},
        {"EmptyCompositionEmpties", InputField::GcsCompStr, L"", L"", L"abcd", L"", 3, 0},
        {"ResultReplacesTheSelection", InputField::GcsResultStr, L"", L"\x4F60", L"a\x4F60" L"d", L"", 2, 1},
        {"BothFlagsTheResultWins", InputField::GcsCompStr | InputField::GcsResultStr, L"hao", L"\x597D",
         L"a\x597D" L"d", L"", 2, 1},
        {"BothFlagsWithAnEmptyResultKeepTheNewComposition", InputField::GcsCompStr | InputField::GcsResultStr,
         L"hao", L"", L"abcd", L"hao", 3, 0},
        {"EmptyResultChangesNothing", InputField::GcsResultStr, L"", L"", L"abcd", L"old", 3, 0},
        {"NeitherFlag", 0x10, L"x", L"y", L"abcd", L"old", 3, 0},
    };
    // Each case starts from abcd with 1..3 selected, caret 3 and old as the pending composition. A
    // result replaces the selection, clears the composition and leaves the caret after it, at 2. A
    // composition flag alone replaces the composition without touching the text. An empty result
    // changes nothing, and with both flags the new composition stays. Any other flag leaves
    // everything as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Set(L"abcd", 3, 1, 3);
        f.field->OnFocus(f.es, true);
        f.field->composition = L"old";
        f.system.compositionString = c.compositionString;
        f.system.resultString = c.resultString;
        f.es.dirty = false;
        EXPECT_TRUE(f.field->ImeComposition(f.es, Flags(c.flags)));
        EXPECT_EQ(f.field->textBuffer, c.afterText);
        EXPECT_EQ(f.field->composition, c.afterComposition);
        EXPECT_EQ(f.field->caret, c.afterCaret);
        EXPECT_EQ(f.callbacks, c.callbacks);
        EXPECT_TRUE(f.es.dirty);
        EXPECT_NE(f.system.compositionX, -1); // the windows follow every message
    }
    Fixture f;
    f.system.contextAvailable = false;
    f.field->OnFocus(f.es, true);
    f.system.compositionString = L"x";
    // Without a context the call reports false and no composition is taken.
    EXPECT_FALSE(f.field->ImeComposition(f.es, Flags(InputField::GcsCompStr)));
    EXPECT_EQ(f.field->composition, L"");
}

TEST(InputFieldInputMethod, WindowsArePlacedAtTheCaretAndTheFieldsCorner) {
    // At scale 1.5, a field at logical (40, 20) of size 200 x 22, caret after two
    // characters of 10 and scrolled by 5.
    Fixture f({40, 20, 200, 22});
    f.es.SetDpiScale(1.5f);
    f.Set(L"abcd", 2);
    f.field->scrollOffset = 5;
    f.field->OnFocus(f.es, true);
    f.field->SetImeWindowPosition(f.es);
    EXPECT_EQ(f.system.compositionX, 82);  // (40 + 20 - 5) x 1.5 = 82.5 -> 82
    EXPECT_EQ(f.system.compositionY, 63);  // 42 x 1.5
    // The candidate window goes at the field's left edge, 40, and on the composition's row, 42,
    // both times 1.5: 60 and 63. The excluded rectangle's left, top and right are 40, 20 and 240
    // times 1.5.
    EXPECT_EQ(f.system.candidateX, 60);
    EXPECT_EQ(f.system.candidateY, 63);
    EXPECT_EQ(f.system.candidateExclude, (IInputFieldSystem::Edges{60, 30, 360, 64})); // 43 x 1.5 = 64.5 -> 64
    // Without a context nothing is placed.
    Fixture g;
    g.system.contextAvailable = false;
    g.field->OnFocus(g.es, true);
    g.field->SetImeWindowPosition(g.es);
    // compositionX is still at its initial -1, which shows no placement call was made.
    EXPECT_EQ(g.system.compositionX, -1);
}

TEST(InputFieldInputMethod, FocusTakesTheContextAndLosingItDropsTheComposition) {
    Fixture f;
    f.Set(L"abc", 2, 0, 2);
    f.field->OnFocus(f.es, true);
    // Gaining focus takes the context and opens the input method, in that order.
    EXPECT_EQ(f.system.imeLog, (std::vector<std::string>{"get", "open"}));
    EXPECT_NE(f.field->imeContext.get(), nullptr);
    EXPECT_TRUE(f.field->caretVisible);
    // Gaining focus keeps the selection (a Tab into the field, a menu's Select All).
    EXPECT_EQ(f.field->selectionAnchor, 0);
    EXPECT_EQ(f.field->selectionEnd, 2);
    f.field->composition = L"zhong";
    f.es.dirty = false;
    // Losing focus releases the same context and drops the composition without adding it to the
    // text or calling back. It also clears the selection and hides the caret.
    f.field->OnFocus(f.es, false);
    EXPECT_EQ(f.system.imeLog, (std::vector<std::string>{"get", "open", "release"}));
    EXPECT_EQ(f.field->imeContext.get(), nullptr);
    EXPECT_EQ(f.field->composition, L"");
    EXPECT_EQ(f.field->textBuffer, L"abc");
    EXPECT_FALSE(f.field->HasSelection());
    EXPECT_EQ(f.field->selectionAnchor, -1);
    EXPECT_FALSE(f.field->caretVisible);
    EXPECT_TRUE(f.es.dirty);
    EXPECT_EQ(f.callbacks, 0);
}

// ---------------------------------------------------------------- caret blink

TEST(InputFieldBlink, TogglesEveryHalfSecondUntilFocusIsLost) {
    Fixture f;
    f.field->OnFocus(f.es, true);
    // Focus submits the first blink step at once, to run 500 ms later.
    ASSERT_EQ(f.system.scheduled.size(), 1u);
    EXPECT_EQ(f.system.delays.back(), std::chrono::milliseconds(500));
    const bool expected[] = {false, true, false};
    for (bool visible : expected) {
        f.es.dirty = false;
        // Each step toggles the caret, starting from shown, marks dirty, posts one redraw and
        // submits the next step.
        f.system.RunNextScheduled();
        EXPECT_EQ(f.field->caretVisible, visible);
        EXPECT_TRUE(f.es.dirty);
        ASSERT_EQ(f.system.scheduled.size(), 1u); // the next step
    }
    EXPECT_EQ(f.system.redraws, 3);
    f.field->OnFocus(f.es, false);
    f.system.RunNextScheduled(); // the pending step finds its token cancelled
    EXPECT_FALSE(f.field->caretVisible);
    EXPECT_TRUE(f.system.scheduled.empty());
    // The cancelled step neither redraws nor submits a successor.
    EXPECT_EQ(f.system.redraws, 3);
}

TEST(InputFieldBlink, ANewFocusStartsANewTaskAndTheOldOneStaysStopped) {
    Fixture f;
    f.field->OnFocus(f.es, true);
    f.field->OnFocus(f.es, false);
    f.field->OnFocus(f.es, true);
    // The first focus's step is still queued after the blur, and the second focus queued its own
    // step behind it.
    ASSERT_EQ(f.system.scheduled.size(), 2u);
    f.system.RunNextScheduled(); // the first focus's step
    // The stale step leaves the caret as the second focus showed it and submits nothing.
    EXPECT_TRUE(f.field->caretVisible);
    EXPECT_EQ(f.system.scheduled.size(), 1u);
    f.system.RunNextScheduled(); // the second's
    // Only the live task toggles the caret and continues.
    EXPECT_FALSE(f.field->caretVisible);
    EXPECT_EQ(f.system.scheduled.size(), 1u);
}

TEST(InputFieldBlink, WithoutAnInputContextTheCaretStaysShown) {
    Fixture f;
    f.system.contextAvailable = false;
    f.field->OnFocus(f.es, true);
    // The first step is still submitted. When it runs without a context, it leaves the caret shown
    // and submits no successor.
    f.system.RunNextScheduled();
    EXPECT_TRUE(f.field->caretVisible);
    EXPECT_TRUE(f.system.scheduled.empty());
}

TEST(InputFieldBlink, AStepRefusedByThePoolLeavesTheCaretShown) {
    Fixture f;
    f.field->OnFocus(f.es, true);
    f.system.refuseSchedule = true;
    // The step's successor is refused, so the caret stays shown and the queue ends up empty.
    f.system.RunNextScheduled();
    EXPECT_TRUE(f.field->caretVisible);
    EXPECT_TRUE(f.system.scheduled.empty());
}

TEST(InputFieldBlink, AStepAfterTheFieldIsGoneTouchesNothing) {
    ScriptedSystem system;
    RectangleArea root;
    EventSystem es{nullptr, root};
    {
        // The area is never added to root; only its destruction at the end of the block matters.
        auto area = std::make_unique<RectangleArea>();
        InputField* field = area->GetOrAddComponent<InputField>();
        field->system = &system;
        field->OnFocus(es, true);
        ASSERT_EQ(system.scheduled.size(), 1u);
        // The window goes away with its areas while the field has focus.
    }
    // Destroying the focused field released its input context.
    EXPECT_EQ(system.imeLog, (std::vector<std::string>{"get", "open", "release"}));
    es.dirty = false;
    system.RunNextScheduled(); // would read freed memory if the token were not cancelled
    EXPECT_FALSE(es.dirty);
    // The step found its token cancelled: no dirty mark and no redraw.
    EXPECT_EQ(system.redraws, 0);
}

} // namespace
