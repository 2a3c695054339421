/*
 * Declares Win32Wrap, a class of static pass-throughs grouped by system library, together with
 * EntryPointNotFoundException and the WndProcDelegate pointer type. The Windows headers come first
 * and a set of their character-set macros is undefined, so that members such as GetMessage or
 * CreateFile keep their plain names wherever this header is included.
 */
#pragma once

#include <windows.h>

#include <imm.h>
#include <mmsystem.h>

// The declarations below carry the plain names; the character-set macros of the
// Windows headers would rename them.
#undef CreateWindow
#undef GetMessage
#undef PeekMessage
#undef PostMessage
#undef GetMonitorInfo
#undef LoadCursor
#undef CreateMutex
#undef OpenMutex
#undef CreateFile
#undef GetTextMetrics
#undef PlaySound

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace TavlenLauncher {

// An entry point that this Windows version does not export.
class EntryPointNotFoundException : public std::runtime_error {
public:
    // The message names the entry point: "GetDpiForWindow" gives Unable to find an entry point
    // named 'GetDpiForWindow'.
    explicit EntryPointNotFoundException(const std::string& name)
        : std::runtime_error("Unable to find an entry point named '" + name + "'") {}
};

using WndProcDelegate = LRESULT(CALLBACK*)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The one place the toolkit and the installer reach user32, gdi32, kernel32, imm32
// and winmm. Each call is a thin pass-through: nothing is checked, nothing throws
// (except a missing entry point). Where marked, the thread's last error is cleared
// before the call and kept afterwards for LastWin32Error.
class Win32Wrap {
public:
    // The toolkit's own rectangle in the native field order; MonitorFromRect and GetWindowRect
    // convert it field by field at the call.
    struct RECT {
        std::int32_t left;
        std::int32_t top;
        std::int32_t right;
        std::int32_t bottom;
    };
    using ABC = ::ABC;
    using LOGFONT = ::LOGFONTW;

    // Kept by RegisterClassExW, UpdateLayeredWindow, UpdateLayeredWindowIndirect, GetWindowRect,
    // SetWindowPos, CreateMutex, OpenMutex, CloseHandle, CreateFile and WriteFile; every other
    // member leaves it unchanged.
    static std::uint32_t LastWin32Error();

    // user32
    static HWND CreateWindowExW(std::uint32_t exStyle, const std::wstring& className, const std::wstring& windowName,
                                std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
    static HWND SetActiveWindow(HWND hwnd);
    // Nonzero when the window was brought to the front, widened from BOOL.
    static std::intptr_t SetForegroundWindow(HWND hwnd);
    static bool DestroyWindow(HWND hwnd);
    static bool ShowWindow(HWND hwnd, std::int32_t command);
    static bool EnableWindow(HWND hwnd, std::int32_t enable);
    static bool UpdateWindow(HWND hwnd);
    // Returns the window that held the capture before, or null.
    static HWND SetCapture(HWND hwnd);
    static bool ReleaseCapture();
    // High bit set while down, low bit set while toggled on.
    static std::int16_t GetKeyState(std::int32_t key);
    // Both in the Unicode form: a character message keeps its UTF-16 unit.
    static bool GetMessage(MSG& msg, HWND hwnd, std::uint32_t filterMin, std::uint32_t filterMax);
    static bool PeekMessage(MSG& msg, HWND hwnd, std::uint32_t filterMin, std::uint32_t filterMax,
                            std::uint32_t removeFlags);
    static bool TranslateMessage(const MSG& msg);
    static LRESULT DispatchMessageW(const MSG& msg);
    static LRESULT DefWindowProcW(HWND hwnd, std::uint32_t msg, WPARAM wParam, LPARAM lParam);
    // A nonzero class atom on success.
    static std::uint16_t RegisterClassExW(const WNDCLASSEXW& windowClass);
    static void PostQuitMessage(std::int32_t exitCode);
    // Returns as soon as the message is queued, without waiting for it to be handled.
    static bool PostMessage(HWND hwnd, std::uint32_t msg, WPARAM wParam, LPARAM lParam);
    static HDC GetDC(HWND hwnd);
    // Every DC from GetDC goes back through ReleaseDC with the same window.
    static std::int32_t ReleaseDC(HWND hwnd, HDC dc);
    static bool UpdateLayeredWindow(HWND hwnd, HDC dstDc, POINT* dstPoint, SIZE* size, HDC srcDc, POINT* srcPoint,
                                    std::uint32_t colorKey, const BLENDFUNCTION& blend, std::uint32_t flags);
    static bool UpdateLayeredWindowIndirect(HWND hwnd, const UPDATELAYEREDWINDOWINFO& info);
    static HMONITOR MonitorFromWindow(HWND hwnd, std::uint32_t flags);
    static HMONITOR MonitorFromRect(const RECT& rect, std::uint32_t flags);
    // True while the window is minimized.
    static bool IsIconic(HWND hwnd);
    // Throws EntryPointNotFoundException where the system has no per-window DPI.
    static std::uint32_t GetDpiForWindow(HWND hwnd);
    // info.cbSize must be set by the caller.
    static bool GetMonitorInfo(HMONITOR monitor, MONITORINFO& info);
    static bool GetWindowRect(HWND hwnd, RECT& rect);
    static HCURSOR LoadCursor(HINSTANCE instance, std::int32_t cursorId);
    static bool SetWindowPos(HWND hwnd, HWND insertAfter, std::int32_t x, std::int32_t y, std::int32_t cx,
                             std::int32_t cy, std::uint32_t flags);
    static bool ScreenToClient(HWND hwnd, POINT& point);
    static bool ClientToScreen(HWND hwnd, POINT& point);
    static bool TrackMouseEvent(TRACKMOUSEEVENT& request);
    static bool OpenClipboard(HWND owner);
    static bool EmptyClipboard();
    static HANDLE SetClipboardData(std::uint32_t format, HANDLE data);
    static HANDLE GetClipboardData(std::uint32_t format);
    static bool CloseClipboard();
    static bool IsClipboardFormatAvailable(std::uint32_t format);
    static HMENU CreatePopupMenu();
    // id is the command TrackPopupMenu returns when this item is chosen.
    static bool AppendMenuW(HMENU menu, std::uint32_t flags, UINT_PTR id, const std::wstring& text);
    static std::int32_t TrackPopupMenu(HMENU menu, std::uint32_t flags, std::int32_t x, std::int32_t y,
                                       std::int32_t reserved, HWND hwnd, const ::RECT* rect);
    // Destroys the menu and any submenus in it.
    static bool DestroyMenu(HMENU menu);

    // gdi32
    static HDC CreateCompatibleDC(HDC dc);
    static HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
    static bool DeleteObject(HGDIOBJ object);
    // For DCs from CreateCompatibleDC; DCs from GetDC go through ReleaseDC instead.
    static bool DeleteDC(HDC dc);
    // Returns the previous color, or CLR_INVALID on failure.
    static std::uint32_t SetTextColor(HDC dc, std::uint32_t color);
    static std::int32_t SetBkMode(HDC dc, std::int32_t mode);
    static bool TextOutW(HDC dc, std::int32_t x, std::int32_t y, const std::wstring& text, std::int32_t length);
    static bool GetTextMetrics(HDC dc, TEXTMETRICW& metrics);
    static bool GetCharABCWidthsW(HDC dc, std::uint32_t first, std::uint32_t last, std::span<ABC> widths);
    // Returns the saved state's level, 0 on failure.
    static std::int32_t SaveDC(HDC dc);
    static bool RestoreDC(HDC dc, std::int32_t savedDc);
    // A null region removes the clip; the region is copied, so the caller still deletes its own.
    static std::int32_t SelectClipRgn(HDC dc, HRGN region);
    // The region belongs to the caller until DeleteObject.
    static HRGN CreateRectRgn(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

    // winmm
    static bool PlaySound(std::span<const std::uint8_t> sound, HMODULE module, std::uint32_t flags);

    // kernel32
    static HANDLE CreateMutex(SECURITY_ATTRIBUTES* attributes, bool initialOwner, const std::wstring& name);
    // access is narrowed to a DWORD at the call.
    static HANDLE OpenMutex(std::uintptr_t access, bool inherit, const std::wstring& name);
    static bool CloseHandle(HANDLE handle);
    static HANDLE CreateFile(const std::wstring& name, std::uint32_t access, std::uint32_t share,
                             SECURITY_ATTRIBUTES* attributes, std::uint32_t disposition, std::uint32_t flags,
                             HANDLE templateFile);
    static bool WriteFile(HANDLE file, std::span<const std::uint8_t> bytes, std::uint32_t count,
                          std::uint32_t& written, OVERLAPPED* overlapped);
    // Every GlobalLock pairs with one GlobalUnlock; the pointer is valid only while locked.
    static void* GlobalLock(HGLOBAL memory);
    static bool GlobalUnlock(HGLOBAL memory);
    // Not for a handle the clipboard now owns.
    static HGLOBAL GlobalFree(HGLOBAL memory);

    // imm32
    static bool ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM& form);
    static bool ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM& form);
    // Null when the window has no input context.
    static HIMC ImmGetContext(HWND hwnd);
    static bool ImmReleaseContext(HWND hwnd, HIMC context);
    // open goes as a Win32 BOOL: nonzero opens the input method.
    static bool ImmSetOpenStatus(HIMC context, std::int32_t open);
    static std::int32_t ImmGetCompositionStringW(HIMC context, std::int32_t index, std::span<std::uint8_t> buffer,
                                                 std::int32_t length);
    // action, index and value carry the native ImmNotifyIME meanings, such as NI_COMPOSITIONSTR
    // with CPS_CANCEL.
    static bool ImmNotifyIME(HIMC context, std::int32_t action, std::int32_t index, std::int32_t value);
};

} // namespace TavlenLauncher
