/*
 * Turns a failing system call's code into an exception whose text names the call, the system's
 * message and the code in hexadecimal. The constructor builds what() through DescribeCode, which
 * asks FormatMessageW for the message by way of SystemText. FromLastError and FromWin32 pass Win32
 * codes through AsHresult first, so a zero code becomes E_FAIL.
 */
#include "WindowsError.h"

#include "TextEncoding.h"
#include "WinHandles.h"

#include <cstdio>

namespace TavlenLauncher {
namespace {

// The message tables hold Win32 errors by their own number, not as HRESULTs.
DWORD MessageId(HRESULT code) {
    // Only a failure HRESULT of the Win32 facility is unwrapped: 0x80070005 gives 5, the number
    // the system table holds. Any other code is looked up as it stands.
    const auto value = static_cast<DWORD>(code);
    return HRESULT_FACILITY(code) == FACILITY_WIN32 && (value & 0x80000000u) ? HRESULT_CODE(code) : value;
}

std::wstring SystemText(HRESULT code) {
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, MessageId(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // The owner frees the buffer FormatMessageW allocated on every return below, the empty one
    // included.
    const UniqueLocalMemory<wchar_t> owner(text);
    if (length == 0 || text == nullptr) return {};
    std::wstring result(text, length);
    for (wchar_t& c : result) {
        // Line breaks become spaces, and then trailing spaces and full stops are cut, so "Access
        // is denied.\r\n" ends as "Access is denied".
        if (c == L'\r' || c == L'\n') c = L' ';
    }
    while (!result.empty() && (result.back() == L' ' || result.back() == L'.')) result.pop_back();
    return result;
}

} // namespace

WindowsError::WindowsError(std::string_view operation, HRESULT code)
    : std::runtime_error(std::string(operation) + " failed: " + DescribeCode(code)), code(code) {}

WindowsError WindowsError::FromWin32(std::string_view operation, DWORD error) {
    return WindowsError(operation, AsHresult(error));
}

HRESULT WindowsError::AsHresult(DWORD win32Error) noexcept {
    // Wrapping zero would give S_OK, a success, so a failure that gives no reason is reported as
    // E_FAIL.
    return win32Error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(win32Error);
}

WindowsError WindowsError::FromLastError(std::string_view operation) {
    return FromWin32(operation, ::GetLastError());
}

std::string WindowsError::DescribeCode(HRESULT code) {
    char hex[16];
    // %08lX pads to eight hex digits, so E_FAIL prints as 0x80004005.
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    const std::string text = TextEncoding::Utf16ToUtf8(SystemText(code));
    return text.empty() ? std::string(hex) : text + " (" + hex + ")";
}

} // namespace TavlenLauncher
