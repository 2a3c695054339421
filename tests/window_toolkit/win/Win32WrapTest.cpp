/*
 * Checks three things callers of the Win32Wrap calls rely on: the error code is reset before each
 * call and kept after it, message fetches deliver wide character codes unchanged, and structures
 * passed by reference come back filled. Each test makes its own mutex or popup window and releases
 * it at the end.
 */
#include "Win32Wrap.h"

#include <gtest/gtest.h>

#include <string>

using TavlenLauncher::Win32Wrap;

namespace {

TEST(Win32Wrap, LastErrorIsClearedBeforeAndKeptAfterTheCall) {
    // The process id in the name keeps runs in other processes from sharing this mutex and
    // changing the expected error codes.
    const std::wstring name = L"SkarnToolkitTestMutex" + std::to_wstring(::GetCurrentProcessId());
    ::SetLastError(ERROR_ACCESS_DENIED); // a stale value must not leak into the answer
    HANDLE first = Win32Wrap::CreateMutex(nullptr, false, name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Win32Wrap::LastWin32Error(), 0u);
    // Creating a named mutex that already exists still returns a handle; only the error code tells
    // the two calls apart.
    HANDLE second = Win32Wrap::CreateMutex(nullptr, false, name);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Win32Wrap::LastWin32Error(), static_cast<std::uint32_t>(ERROR_ALREADY_EXISTS));
    ::SetLastError(0);
    EXPECT_EQ(Win32Wrap::LastWin32Error(), static_cast<std::uint32_t>(ERROR_ALREADY_EXISTS)); // kept for the caller
    EXPECT_TRUE(Win32Wrap::CloseHandle(second));
    EXPECT_TRUE(Win32Wrap::CloseHandle(first));
    // With both handles closed, nothing holds the named mutex any more, so opening it fails with
    // ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(Win32Wrap::OpenMutex(SYNCHRONIZE, false, name), nullptr);
    EXPECT_EQ(Win32Wrap::LastWin32Error(), static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
}

// Fetched in the ANSI form, a character message would come converted to the
// keyboard's code page, a Chinese character as '?'.
TEST(Win32Wrap, MessagesAreFetchedWithTheirUnicodeCharacters) {
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Every unit is above 0x7F, so none of them is plain ASCII; the WM_CHAR-only filter range
    // picks out just the posted message.
    for (const wchar_t unit : {L'\x4F60', L'\x9A81', L'\xE9', L'\xD83D'}) {
        ASSERT_TRUE(::PostMessageW(window, WM_CHAR, unit, 0));
        MSG msg{};
        ASSERT_TRUE(Win32Wrap::GetMessage(msg, window, WM_CHAR, WM_CHAR));
        EXPECT_EQ(msg.wParam, static_cast<WPARAM>(unit));
        ASSERT_TRUE(::PostMessageW(window, WM_CHAR, unit, 0));
        ASSERT_TRUE(Win32Wrap::PeekMessage(msg, window, WM_CHAR, WM_CHAR, PM_REMOVE));
        EXPECT_EQ(msg.wParam, static_cast<WPARAM>(unit));
    }
    Win32Wrap::DestroyWindow(window);
}

TEST(Win32Wrap, StructuresAreCopiedBack) {
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 30, 40, 50, 60, nullptr, nullptr, nullptr, nullptr);
    Win32Wrap::RECT rect{};
    EXPECT_TRUE(Win32Wrap::GetWindowRect(window, rect));
    EXPECT_EQ(rect.left, 30);
    EXPECT_EQ(rect.top, 40);
    // Right is left plus width (30 + 50 = 80), and bottom is top plus height (40 + 60 = 100).
    EXPECT_EQ(rect.right, 80);
    EXPECT_EQ(rect.bottom, 100);
    MONITORINFO info{};
    info.cbSize = sizeof(MONITORINFO);
    EXPECT_TRUE(Win32Wrap::GetMonitorInfo(Win32Wrap::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), info));
    EXPECT_GT(info.rcWork.right - info.rcWork.left, 0);
    EXPECT_NE(Win32Wrap::LoadCursor(nullptr, 32512 /* IDC_ARROW */), nullptr);
    Win32Wrap::DestroyWindow(window);
}

} // namespace
