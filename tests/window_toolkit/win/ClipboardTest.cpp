// The clipboard service and the text field's clipboard keys on the real system
// clipboard, with another program (ClipboardHelper) putting text there, reading
// ours, holding the clipboard open and offering neither text format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "ClipboradUtil.h"
#include "EncodingUtil.h"
#include "InputField.h"
#include "OtherProcess.h"
#include "RawImage.h"
#include "TestWindow.h"

using namespace TavlenLauncher;
using namespace TavlenLauncher::Testing;

namespace {

std::wstring HelperCommand(const std::wstring& arguments) {
    return L"\"" + BesideTest(L"ClipboardHelper.exe") + L"\" " + arguments;
}

std::wstring HexOfUnits(const std::wstring& text) {
    return Hex(text.data(), text.size() * sizeof(wchar_t));
}

// A helper that keeps serving the clipboard (promising a format, or holding it
// open) until the test is done with it.
class ServingHelper {
public:
    explicit ServingHelper(const std::wstring& modeAndArguments) {
        process = std::make_unique<OtherProcess>(
            HelperCommand(modeAndArguments + L" " + events.readyName + L" " + events.stopName));
        ready = events.WaitReady();
    }
    ServingHelper(const ServingHelper&) = delete;
    ServingHelper& operator=(const ServingHelper&) = delete;
    ~ServingHelper() {
        ::SetEvent(events.stop);
        process->Wait();
    }
    bool ready = false;

private:
    HelperEvents events;
    std::unique_ptr<OtherProcess> process;
};

// What another program reads: each text format's size and bytes, or nothing.
struct Seen {
    bool textPresent = false;
    std::vector<unsigned> text;
    bool unicodePresent = false;
    std::vector<unsigned> unicode;
};

Seen ReadFromAnotherProcess() {
    const std::wstring file = BesideTest(L"clipboard-read-" + std::to_wstring(::GetCurrentProcessId()) + L".txt");
    OtherProcess reader(HelperCommand(L"read \"" + file + L"\""));
    EXPECT_EQ(reader.Wait(), 0u);
    std::ifstream in{std::filesystem::path(file)};
    Seen seen;
    const auto readLine = [&](bool& present, std::vector<unsigned>& bytes) {
        std::string line;
        std::getline(in, line);
        present = line != "none" && !line.empty();
        if (present) {
            std::istringstream fields(line);
            std::size_t size = 0;
            fields >> size;
            unsigned byte = 0;
            while (fields >> std::hex >> byte) {
                bytes.push_back(byte);
            }
            EXPECT_EQ(bytes.size(), size);
        }
    };
    readLine(seen.textPresent, seen.text);
    readLine(seen.unicodePresent, seen.unicode);
    in.close();
    ::DeleteFileW(file.c_str());
    return seen;
}

std::vector<unsigned> Bytes(std::initializer_list<unsigned> bytes) { return bytes; }

std::vector<unsigned> UnicodeBytesWithTerminator(const std::wstring& text) {
    std::vector<unsigned> bytes;
    for (wchar_t unit : text + L'\0') {
        bytes.push_back(unit & 0xFF);
        bytes.push_back((unit >> 8) & 0xFF);
    }
    return bytes;
}

// Sends the keys to the window one after another with Ctrl held, as far as the
// field's key-state query can tell; answers what the window returned for the last.
LRESULT PressWithCtrl(HWND hwnd, std::initializer_list<WPARAM> keys) {
    BYTE state[256] = {};
    ::GetKeyboardState(state);
    state[VK_CONTROL] = 0x80;
    ::SetKeyboardState(state);
    LRESULT result = 0;
    for (WPARAM key : keys) {
        result = BaseWindow::WndProc(hwnd, WM_KEYDOWN, key, 0);
    }
    state[VK_CONTROL] = 0;
    ::SetKeyboardState(state);
    return result;
}

struct Fixture {
    std::shared_ptr<TestWindow> window = TestWindow::Create(200, 60);
    InputField* field = window->rootArea.NewChild(10, 10, 180, 24)->GetOrAddComponent<InputField>();
    HWND hwnd = window->Handle();
    int callbacks = 0;
    Fixture() {
        field->onTextChanged = [this](const std::wstring&) { ++callbacks; };
    }
    ~Fixture() { window->DestroyWindow(); }
};

// The byte counts other programs see, terminators included.
TEST(Clipboard, CopyPutsBothFormatsWithTheirTerminators) {
    ASSERT_EQ(::GetACP(), 1252u) << "the expected CF_TEXT bytes are those of code page 1252";
    Fixture f;
    struct Case {
        std::wstring text;
        std::vector<unsigned> ansi;
    } cases[] = {
        {L"ab", Bytes({'a', 'b', 0})},
        {L"", Bytes({0})},
        {L"caf\x00E9\x20AC", Bytes({'c', 'a', 'f', 0xE9, 0x80, 0})},
        // Unmappable in 1252: the code page's replacement; the Unicode copy keeps the text.
        {L"C:\\\x6E38\x620F", Bytes({'C', ':', '\\', '?', '?', 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        ASSERT_TRUE(ClipboradUtil::CopyToClipboard(f.hwnd, c.text));
        const Seen seen = ReadFromAnotherProcess();
        EXPECT_TRUE(seen.textPresent);
        EXPECT_EQ(seen.text, c.ansi);
        EXPECT_TRUE(seen.unicodePresent);
        EXPECT_EQ(seen.unicode, UnicodeBytesWithTerminator(c.text));
        std::wstring back;
        EXPECT_TRUE(ClipboradUtil::PasteFromClipboard(f.hwnd, back));
        EXPECT_EQ(back, c.text);
    }
    // Two letters: 3 bytes and 6 bytes; the empty text: 1 and 2.
    ASSERT_TRUE(ClipboradUtil::CopyToClipboard(f.hwnd, L"ab"));
    EXPECT_EQ(ReadFromAnotherProcess().unicode.size(), 6u);
    ASSERT_TRUE(ClipboradUtil::CopyToClipboard(f.hwnd, L""));
    const Seen empty = ReadFromAnotherProcess();
    EXPECT_EQ(empty.text.size(), 1u);
    EXPECT_EQ(empty.unicode.size(), 2u);
}

TEST(Clipboard, TextFromAnotherProgramPastesIn) {
    Fixture f;
    const std::wstring path = L"D:\\\x6E38\x620F\\Skarn \x542F\x52A8\x5668";
    OtherProcess writer(HelperCommand(L"unicode " + HexOfUnits(path + L'\0')));
    ASSERT_EQ(writer.Wait(), 0u);
    f.field->SetText(L"[]");
    f.field->caret = 1;
    f.window->eventSystem.EnsureFocusOn(f.field);
    PressWithCtrl(f.hwnd, {'V'});
    EXPECT_EQ(f.field->textBuffer, L"[" + path + L"]");
    EXPECT_EQ(f.field->caret, 1 + static_cast<int>(path.size()));
    EXPECT_EQ(f.callbacks, 1);
}

// Only CF_TEXT can be had: the other program promised Unicode text and then does
// not render it. Bytes 0x80 and 0x93 differ between code page 1252 and Latin-1,
// so they show which decoding ran.
TEST(Clipboard, OnlyAnsiTextIsDecodedWithTheAnsiCodePage) {
    ASSERT_EQ(::GetACP(), 1252u);
    Fixture f;
    const char ansi[] = "caf\xE9 \x80 \x93q\x94";
    ServingHelper helper(L"ansi-only " + Hex(ansi, sizeof(ansi) - 1));
    ASSERT_TRUE(helper.ready);
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_UNICODETEXT)); // promised, so the menu offers paste
    std::wstring text;
    EXPECT_TRUE(ClipboradUtil::PasteFromClipboard(f.hwnd, text));
    EXPECT_EQ(text, L"caf\x00E9 \x20AC \x201Cq\x201D");
}

TEST(Clipboard, NothingIsReadWhenNeitherTextFormatIsThere) {
    Fixture f;
    ServingHelper helper(L"private");
    ASSERT_TRUE(helper.ready);
    std::wstring text = L"left over";
    EXPECT_FALSE(ClipboradUtil::PasteFromClipboard(f.hwnd, text));
    EXPECT_EQ(text, L"");
    EXPECT_FALSE(f.field->system->IsUnicodeTextAvailable());
    f.field->SetText(L"keep");
    f.field->caret = 4;
    f.window->eventSystem.EnsureFocusOn(f.field);
    f.window->eventSystem.dirty = false;
    EXPECT_EQ(PressWithCtrl(f.hwnd, {'V'}), 0); // handled even when nothing was read
    EXPECT_EQ(f.field->textBuffer, L"keep");
    EXPECT_EQ(f.callbacks, 0);
    EXPECT_TRUE(f.window->eventSystem.dirty);
}

// Another program holds the clipboard open: nothing is read, nothing is put
// there, and a cut keeps its text.
TEST(Clipboard, AClipboardHeldOpenElsewhereLosesNothing) {
    Fixture f;
    ASSERT_TRUE(ClipboradUtil::CopyToClipboard(f.hwnd, L"before"));
    {
        ServingHelper helper(L"hold");
        ASSERT_TRUE(helper.ready);
        std::wstring text;
        EXPECT_FALSE(ClipboradUtil::PasteFromClipboard(f.hwnd, text));
        EXPECT_FALSE(ClipboradUtil::CopyToClipboard(f.hwnd, L"during"));

        f.field->SetText(L"C:\\Games\\Skarn");
        f.field->selectionAnchor = 3;
        f.field->selectionEnd = 8;
        f.field->caret = 8;
        f.window->eventSystem.EnsureFocusOn(f.field);
        f.field->selectionAnchor = 3; // focus keeps it; set again for clarity
        f.field->selectionEnd = 8;
        PressWithCtrl(f.hwnd, {'X', 'V'});
        EXPECT_EQ(f.field->textBuffer, L"C:\\Games\\Skarn");
        EXPECT_EQ(f.callbacks, 0);
    }
    std::wstring after;
    EXPECT_TRUE(ClipboradUtil::PasteFromClipboard(f.hwnd, after));
    EXPECT_EQ(after, L"before");
}

TEST(Clipboard, PastedTextEndsAtItsFirstNul) {
    Fixture f;
    const std::wstring withNul(L"ab\0cd\0", 6);
    OtherProcess writer(HelperCommand(L"unicode " + HexOfUnits(withNul)));
    ASSERT_EQ(writer.Wait(), 0u);
    std::wstring text;
    EXPECT_TRUE(ClipboradUtil::PasteFromClipboard(f.hwnd, text));
    EXPECT_EQ(text, L"ab");
}

TEST(Clipboard, UnpairedSurrogatesSurviveTheUnicodeRoundTrip) {
    ASSERT_EQ(::GetACP(), 1252u);
    Fixture f;
    const std::wstring text(L"a\xD800" L"b\xDC00" L"c");
    ASSERT_TRUE(ClipboradUtil::CopyToClipboard(f.hwnd, text));
    std::wstring back;
    EXPECT_TRUE(ClipboradUtil::PasteFromClipboard(f.hwnd, back));
    EXPECT_EQ(back, text);
    const Seen seen = ReadFromAnotherProcess();
    EXPECT_EQ(seen.text, Bytes({'a', '?', 'b', '?', 'c', 0}));
}

TEST(Clipboard, AHundredThousandCharactersPasteWhole) {
    Fixture f;
    std::wstring large;
    large.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        large += i % 1000 == 999 ? L'\x6E38' : static_cast<wchar_t>(L'a' + i % 26);
    }
    // Too long for a command line: the helper reads it from a file.
    const std::wstring file = BesideTest(L"clipboard-large-" + std::to_wstring(::GetCurrentProcessId()) + L".bin");
    {
        std::ofstream out{std::filesystem::path(file), std::ios::binary};
        const std::wstring withTerminator = large + L'\0';
        out.write(reinterpret_cast<const char*>(withTerminator.data()),
                  static_cast<std::streamsize>(withTerminator.size() * sizeof(wchar_t)));
    }
    OtherProcess writer(HelperCommand(L"unicode-file \"" + file + L"\""));
    ASSERT_EQ(writer.Wait(), 0u);
    ::DeleteFileW(file.c_str());
    f.field->SetText(L"<>");
    f.field->caret = 1;
    f.window->eventSystem.EnsureFocusOn(f.field);
    PressWithCtrl(f.hwnd, {'V'});
    // Compared whole but not printed whole.
    EXPECT_EQ(f.field->textBuffer.size(), 100002u);
    EXPECT_TRUE(f.field->textBuffer == L"<" + large + L">");
    EXPECT_EQ(f.field->caret, 100001);
    EXPECT_GT(f.field->textWidth, 100000);
    EXPECT_GT(f.field->scrollOffset, f.field->textWidth - 200); // the caret near the end is in view
    f.window->RedrawWindowContent();                             // and a frame of it draws
    // Copied back out whole.
    f.field->selectionAnchor = 0;
    f.field->selectionEnd = static_cast<int>(f.field->textBuffer.size());
    PressWithCtrl(f.hwnd, {'C'});
    std::wstring back;
    EXPECT_TRUE(ClipboradUtil::PasteFromClipboard(f.hwnd, back));
    EXPECT_EQ(back.size(), 100002u);
    EXPECT_TRUE(back == L"<" + large + L">");
}

TEST(EncodingUtil, TheAnsiEncodingIsTheSystemsCodePage) {
    EXPECT_EQ(EncodingUtil::GetSysAnsiEncoding().CodePage(), ::GetACP());
    struct Case {
        unsigned codePage;
        std::wstring text;
        std::string bytes;
    } cases[] = {
        {1252, L"caf\x00E9\x20AC", "caf\xE9\x80"},
        {936, L"\x4F60\x597D", "\xC4\xE3\xBA\xC3"},
        {65001, L"\x6E38\x620F", "\xE6\xB8\xB8\xE6\x88\x8F"},
        {1252, L"", ""},
    };
    for (const Case& c : cases) {
        const EncodingUtil::Encoding encoding(c.codePage);
        EXPECT_EQ(encoding.GetBytes(c.text), c.bytes) << c.codePage;
        EXPECT_EQ(encoding.GetString(c.bytes), c.text) << c.codePage;
    }
    // What a code page cannot carry becomes its replacement, never nothing.
    EXPECT_EQ(EncodingUtil::Encoding(1252).GetBytes(L"a\x4F60" L"b"), "a?b");
    EXPECT_EQ(EncodingUtil::Encoding(65001).GetString("a\xFF" "b"), L"a\xFFFD" L"b");
}

} // namespace
