// The text field on a system whose ANSI code page is GBK (936), as on a Chinese
// Windows: run under a Chinese locale. A Chinese character typed as a real key,
// or handed over by a program as the two bytes of its pair, reaches the field as
// one character; clipboard text in that code page is read and written as GBK.
#include <gtest/gtest.h>

#include "ClipboradUtil.h"
#include "OtherProcess.h"
#include "ShownField.h"

using namespace TavlenLauncher;
using namespace TavlenLauncher::Testing;

namespace {

// No font of the product's: under a Chinese locale the default family does not
// resolve in this prefix (see FontMgr), and the tests here are about characters.
const IntRect kField{20, 40, 240, 24};

TEST(GbkCodePage, TheProcessRunsWithCodePage936) {
    ASSERT_EQ(::GetACP(), 936u) << "run under a Chinese locale (LC_ALL=zh_CN.UTF-8)";
}

TEST(GbkCodePage, ATypedChineseCharacterArrivesAsOneCharacterAndIsInsertedOnce) {
    ASSERT_EQ(::GetACP(), 936u);
    ShownField f(kField, 0);
    ASSERT_EQ(Xdotool("type --delay 60 'a\xE4\xBD\xA0" "b'"), 0u); // "a你b" in UTF-8 for the shell
    ASSERT_TRUE(PumpUntil([&] { return f.field->textBuffer.size() >= 3; }))
        << f.field->textBuffer.size();
    PumpFor(100);
    EXPECT_EQ(f.field->textBuffer, L"a\x4F60" L"b");
    // One character per character typed, never the bytes of its pair.
    Log characters;
    for (const std::string& entry : f.field->log) {
        if (entry.rfind("char ", 0) == 0) {
            characters.push_back(entry);
        }
    }
    EXPECT_EQ(characters, (Log{"char 97", "char 20320", "char 98"}));
    EXPECT_EQ(f.callbacks, 3);
}

// A program of this code page that hands the field characters in the ANSI form,
// two bytes to a character, one message each (or both in one, lead byte low):
// the system joins them, and each character reaches the field once.
TEST(GbkCodePage, AnAnsiProgramsDoubleBytePairsReachTheFieldAsOneCharacter) {
    ASSERT_EQ(::GetACP(), 936u);
    ShownField f(kField, 0);
    const HWND hwnd = f.window->Handle();
    ASSERT_TRUE(::PostMessageA(hwnd, WM_CHAR, 0xC4, 0)); // C4 E3: U+4F60
    ASSERT_TRUE(::PostMessageA(hwnd, WM_CHAR, 0xE3, 0));
    ASSERT_TRUE(::PostMessageA(hwnd, WM_CHAR, 0xC3BA, 0)); // BA C3: U+597D, packed
    ASSERT_TRUE(::PostMessageA(hwnd, WM_CHAR, 'x', 0));
    PumpPending();
    ::SendMessageA(hwnd, WM_CHAR, 0xD3, 0); // D3 CE: U+6E38
    ::SendMessageA(hwnd, WM_CHAR, 0xCE, 0);
    PumpPending();
    EXPECT_EQ(f.field->textBuffer, L"\x4F60\x597Dx\x6E38");
    EXPECT_EQ(f.callbacks, 4);
}

TEST(GbkCodePage, ClipboardTextInTheAnsiCodePageIsGbk) {
    ASSERT_EQ(::GetACP(), 936u);
    ShownField f(kField, 0);
    const HWND hwnd = f.window->Handle();
    ASSERT_TRUE(ClipboradUtil::CopyToClipboard(hwnd, L"D:\\\x6E38\x620F"));
    ASSERT_TRUE(::OpenClipboard(hwnd));
    HANDLE ansi = ::GetClipboardData(CF_TEXT);
    ASSERT_NE(ansi, nullptr);
    const std::string bytes(static_cast<const char*>(::GlobalLock(ansi)), ::GlobalSize(ansi));
    ::GlobalUnlock(ansi);
    ::CloseClipboard();
    EXPECT_EQ(bytes, std::string("D:\\\xD3\xCE\xCF\xB7", 8)); // with the terminator

    // Only CF_TEXT to be had: decoded as GBK.
    HelperEvents events;
    const char gbk[] = "E:\\\xC6\xF4\xB6\xAF";
    OtherProcess helper(L"\"" + BesideTest(L"ClipboardHelper.exe") + L"\" ansi-only " + Hex(gbk, sizeof(gbk) - 1) +
                        L" " + events.readyName + L" " + events.stopName);
    ASSERT_TRUE(events.WaitReady());
    std::wstring text;
    EXPECT_TRUE(ClipboradUtil::PasteFromClipboard(hwnd, text));
    EXPECT_EQ(text, L"E:\\\x542F\x52A8");
    ::SetEvent(events.stop);
    EXPECT_EQ(helper.Wait(), 0u);
}

} // namespace
