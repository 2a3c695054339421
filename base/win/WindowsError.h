#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace TavlenLauncher {

// A system call that failed, with the system's code kept as an HRESULT (a Win32
// error code as HRESULT_FROM_WIN32 makes it), so that one type and one text serve
// COM, registry and kernel failures alike. what() names the call, then the code:
// "RegCreateKeyExW failed: Access denied (0x80070005)".
class WindowsError : public std::runtime_error {
public:
    // operation: the failing call as written in the code ("IPersistFile::Save").
    WindowsError(std::string_view operation, HRESULT code);

    // A Win32 error code: a GetLastError value or an LSTATUS. 0 (a call that failed
    // without saying why) becomes E_FAIL: Code() always reports a failure.
    static WindowsError FromWin32(std::string_view operation, DWORD error);

    // The calling thread's last error; take it right after the failing call.
    static WindowsError FromLastError(std::string_view operation);

    HRESULT Code() const noexcept { return code; }

    // A Win32 error code as the HRESULT this type carries for it (see FromWin32).
    static HRESULT AsHresult(DWORD win32Error) noexcept;

    // The system's text for code on one line, without its closing full stop, and
    // the code in hexadecimal: "Access denied (0x80070005)"; the code alone where
    // the system has no text for it.
    static std::string DescribeCode(HRESULT code);

private:
    HRESULT code;
};

} // namespace TavlenLauncher
