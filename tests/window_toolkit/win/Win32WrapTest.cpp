#include "Win32Wrap.h"

#include <gtest/gtest.h>

#include <string>

using TavlenLauncher::Win32Wrap;

namespace {

TEST(Win32Wrap, LastErrorIsClearedBeforeAndKeptAfterTheCall) {
    const std::wstring name = L"SkarnToolkitTestMutex" + std::to_wstring(::GetCurrentProcessId());
    ::SetLastError(ERROR_ACCESS_DENIED); // a stale value must not leak into the answer
    HANDLE first = Win32Wrap::CreateMutex(nullptr, false, name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Win32Wrap::LastWin32Error(), 0u);
    HANDLE second = Win32Wrap::CreateMutex(nullptr, false, name);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Win32Wrap::LastWin32Error(), static_cast<std::uint32_t>(ERROR_ALREADY_EXISTS));
    ::SetLastError(0);
    EXPECT_EQ(Win32Wrap::LastWin32Error(), static_cast<std::uint32_t>(ERROR_ALREADY_EXISTS)); // kept for the caller
    EXPECT_TRUE(Win32Wrap::CloseHandle(second));
    EXPECT_TRUE(Win32Wrap::CloseHandle(first));
    EXPECT_EQ(Win32Wrap::OpenMutex(SYNCHRONIZE, false, name), nullptr);
    EXPECT_EQ(Win32Wrap::LastWin32Error(), static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
}

TEST(Win32Wrap, MessagesFetchedInTheAnsiFormAreConverted) {
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    constexpr wchar_t kChinese = 0x4F60;
    char ansi[4] = {};
    const int bytes = ::WideCharToMultiByte(CP_ACP, 0, &kChinese, 1, ansi, sizeof(ansi), nullptr, nullptr);
    ASSERT_GT(bytes, 0);

    ASSERT_TRUE(::PostMessageW(window, WM_CHAR, kChinese, 0));
    MSG msg{};
    ASSERT_TRUE(Win32Wrap::GetMessage(msg, window, WM_CHAR, WM_CHAR));
    if (bytes == 1) {
        EXPECT_EQ(msg.wParam, static_cast<WPARAM>(static_cast<unsigned char>(ansi[0])));
    } else {
        EXPECT_NE(msg.wParam, static_cast<WPARAM>(kChinese)); // converted to the code page's bytes
    }
    // The wide form, for comparison, keeps the UTF-16 unit.
    ASSERT_TRUE(::PostMessageW(window, WM_CHAR, kChinese, 0));
    ASSERT_TRUE(::GetMessageW(&msg, window, WM_CHAR, WM_CHAR));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(kChinese));
    Win32Wrap::DestroyWindow(window);
}

TEST(Win32Wrap, StructuresAreCopiedBack) {
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 30, 40, 50, 60, nullptr, nullptr, nullptr, nullptr);
    Win32Wrap::RECT rect{};
    EXPECT_TRUE(Win32Wrap::GetWindowRect(window, rect));
    EXPECT_EQ(rect.left, 30);
    EXPECT_EQ(rect.top, 40);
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
