/*
 * Checks that WindowsError keeps the failing call's name and its HRESULT, and builds what() from
 * both. A table of cases makes errors from a Win32 code, a raw HRESULT, the thread's last error, a
 * live registry call and non-Win32 HRESULTs. Each error is then checked for its code and for a
 * message of the form "<call> failed: <system text> (0xXXXXXXXX)", or "<call> failed: 0xXXXXXXXX"
 * when the system has no text for the code.
 */
#include "WindowsError.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

using namespace TavlenLauncher;

namespace {

std::string Hex(HRESULT code) {
    char text[16];
    // This prints the code as eight upper-case hex digits. For example, E_NOTIMPL gives
    // "0x80004001", which is 10 characters plus the terminator and fits the 16-byte buffer.
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
    return text;
}

TEST(WindowsError, NamesTheCallAndTheCodeWithTheSystemsTextWhereItHasOne) {
    const struct {
        const char* name;
        std::function<WindowsError()> make;
        std::string operation;
        HRESULT code;
        bool systemText; // the system's message tables hold a text for the code
    } cases[] = {
        {"a Win32 code", [] { return WindowsError::FromWin32("RegCreateKeyExW", ERROR_ACCESS_DENIED); },
         "RegCreateKeyExW", static_cast<HRESULT>(0x80070005), true},
        {"the same failure given as its HRESULT",
         [] { return WindowsError("RegCreateKeyExW", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)); }, "RegCreateKeyExW",
         static_cast<HRESULT>(0x80070005), true},
        {"a Win32 failure that gave no code",
         [] { return WindowsError::FromWin32("CreateProcessW", ERROR_SUCCESS); }, "CreateProcessW", E_FAIL, true},
        {"the thread's last error",
         [] {
             ::SetLastError(ERROR_PIPE_BUSY);
             // HRESULT_FROM_WIN32 puts a Win32 code under 0x80070000. ERROR_PIPE_BUSY is 231,
             // which is 0xE7, so this expects 0x800700E7.
             return WindowsError::FromLastError("CreateFileW");
         },
         "CreateFileW", static_cast<HRESULT>(0x800700E7), true},
        {"a real call's answer",
         [] {
             HKEY key = nullptr;
             const LSTATUS status =
                 ::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\skarn-no-such-key\\below", 0, KEY_READ, &key);
             // The expected 0x80070002 relies on the key being absent. If it exists, its handle is
             // still closed.
             if (status == ERROR_SUCCESS) ::RegCloseKey(key);
             return WindowsError::FromWin32("RegOpenKeyExW", static_cast<DWORD>(status));
         },
         "RegOpenKeyExW", static_cast<HRESULT>(0x80070002), true},
        {"a COM failure outside the Win32 range", [] { return WindowsError("IShellLinkW::SetPath", E_NOTIMPL); },
         "IShellLinkW::SetPath", E_NOTIMPL, true},
        {"a code the system has no text for",
         [] { return WindowsError("IPersistFile::Save", static_cast<HRESULT>(0xA0F1BEEF)); }, "IPersistFile::Save",
         static_cast<HRESULT>(0xA0F1BEEF), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowsError error = c.make();
        EXPECT_EQ(error.Code(), c.code) << Hex(error.Code());
        // Every case, including the ERROR_SUCCESS one that is turned into E_FAIL, must come out as
        // a failure code.
        EXPECT_TRUE(FAILED(error.Code()));
        const std::string what = error.what();
        const std::string start = c.operation + " failed: ";
        if (!c.systemText) {
            EXPECT_EQ(what, start + Hex(c.code));
            continue;
        }
        const std::string end = " (" + Hex(c.code) + ")";
        // ASSERT stops this case if the text is too short, so the substr calls below never run on
        // a text shorter than their offsets.
        ASSERT_GT(what.size(), start.size() + end.size()) << what;
        EXPECT_EQ(what.substr(0, start.size()), start) << what;
        EXPECT_EQ(what.substr(what.size() - end.size()), end) << what;
        // The system's text sits on the line as a phrase: no line break, and no
        // full stop before the code.
        const std::string text = what.substr(start.size(), what.size() - start.size() - end.size());
        // Message tables often end their text with a full stop and a line break. WindowsError must
        // strip both before it appends the code.
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << what;
        EXPECT_NE(text.back(), '.') << what;
        EXPECT_NE(text.back(), ' ') << what;
    }
    // One failure, one text, whichever way the code arrived.
    EXPECT_STREQ(WindowsError::FromWin32("CreateFileW", ERROR_FILE_NOT_FOUND).what(),
                 WindowsError("CreateFileW", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)).what());
}

} // namespace
