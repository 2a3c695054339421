/*
 * Passes each call straight to the Windows function of the same name, turning std::wstring into a
 * C string, references into pointers, the toolkit RECT into the native one and BOOL results into
 * bool. Some calls run inside SavingLastError, which clears the thread's last error, makes the
 * call and stores the error in a thread-local that LastWin32Error reads back. GetDpiForWindow is
 * looked up at run time, once per process.
 */
#include "Win32Wrap.h"

namespace TavlenLauncher {

namespace {

// Per thread, so a call on a pool thread never overwrites the error a UI-thread caller is about to
// read; 0 until a saving call runs.
thread_local DWORD savedLastError = 0;

// Runs call with the thread's last error cleared before and captured after.
template <class Call> auto SavingLastError(Call&& call) {
    ::SetLastError(0);
    // Cleared first so a call that succeeds without touching the last error reads back 0 instead
    // of an older failure.
    auto result = call();
    // Read at once, before a destructor or another call in the caller can change it.
    savedLastError = ::GetLastError();
    return result;
}

} // namespace

// Reflects only the latest saving call on this thread; unwrapped calls such as GetDC leave it as
// it was.
std::uint32_t Win32Wrap::LastWin32Error() {
    return savedLastError;
}

HWND Win32Wrap::CreateWindowExW(std::uint32_t exStyle, const std::wstring& className, const std::wstring& windowName,
                                std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    return ::CreateWindowExW(exStyle, className.c_str(), windowName.c_str(), style, x, y, width, height, parent, menu,
                             instance, param);
}

HWND Win32Wrap::SetActiveWindow(HWND hwnd) { return ::SetActiveWindow(hwnd); }
std::intptr_t Win32Wrap::SetForegroundWindow(HWND hwnd) { return ::SetForegroundWindow(hwnd); }
bool Win32Wrap::DestroyWindow(HWND hwnd) { return ::DestroyWindow(hwnd) != FALSE; }
bool Win32Wrap::ShowWindow(HWND hwnd, std::int32_t command) { return ::ShowWindow(hwnd, command) != FALSE; }
bool Win32Wrap::EnableWindow(HWND hwnd, std::int32_t enable) { return ::EnableWindow(hwnd, enable) != FALSE; }
bool Win32Wrap::UpdateWindow(HWND hwnd) { return ::UpdateWindow(hwnd) != FALSE; }
HWND Win32Wrap::SetCapture(HWND hwnd) { return ::SetCapture(hwnd); }
bool Win32Wrap::ReleaseCapture() { return ::ReleaseCapture() != FALSE; }
std::int16_t Win32Wrap::GetKeyState(std::int32_t key) { return ::GetKeyState(key); }

bool Win32Wrap::GetMessage(MSG& msg, HWND hwnd, std::uint32_t filterMin, std::uint32_t filterMax) {
    // False when WM_QUIT is retrieved, which ends a message loop.
    return ::GetMessageW(&msg, hwnd, filterMin, filterMax) != FALSE;
}

bool Win32Wrap::PeekMessage(MSG& msg, HWND hwnd, std::uint32_t filterMin, std::uint32_t filterMax,
                            std::uint32_t removeFlags) {
    return ::PeekMessageW(&msg, hwnd, filterMin, filterMax, removeFlags) != FALSE;
}

bool Win32Wrap::TranslateMessage(const MSG& msg) { return ::TranslateMessage(&msg) != FALSE; }
LRESULT Win32Wrap::DispatchMessageW(const MSG& msg) { return ::DispatchMessageW(&msg); }

LRESULT Win32Wrap::DefWindowProcW(HWND hwnd, std::uint32_t msg, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

std::uint16_t Win32Wrap::RegisterClassExW(const WNDCLASSEXW& windowClass) {
    // The class atom, or 0 on failure with the error kept, for example ERROR_CLASS_ALREADY_EXISTS
    // when the class name is taken.
    return SavingLastError([&] { return ::RegisterClassExW(&windowClass); });
}

void Win32Wrap::PostQuitMessage(std::int32_t exitCode) { ::PostQuitMessage(exitCode); }

bool Win32Wrap::PostMessage(HWND hwnd, std::uint32_t msg, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageA(hwnd, msg, wParam, lParam) != FALSE;
}

HDC Win32Wrap::GetDC(HWND hwnd) { return ::GetDC(hwnd); }
std::int32_t Win32Wrap::ReleaseDC(HWND hwnd, HDC dc) { return ::ReleaseDC(hwnd, dc); }

bool Win32Wrap::UpdateLayeredWindow(HWND hwnd, HDC dstDc, POINT* dstPoint, SIZE* size, HDC srcDc, POINT* srcPoint,
                                    std::uint32_t colorKey, const BLENDFUNCTION& blend, std::uint32_t flags) {
    // The native call takes a non-const pointer, so a local copy is passed.
    BLENDFUNCTION copy = blend;
    return SavingLastError([&] {
        return ::UpdateLayeredWindow(hwnd, dstDc, dstPoint, size, srcDc, srcPoint, colorKey, &copy, flags) != FALSE;
    });
}

bool Win32Wrap::UpdateLayeredWindowIndirect(HWND hwnd, const UPDATELAYEREDWINDOWINFO& info) {
    return SavingLastError([&] { return ::UpdateLayeredWindowIndirect(hwnd, &info) != FALSE; });
}

HMONITOR Win32Wrap::MonitorFromWindow(HWND hwnd, std::uint32_t flags) { return ::MonitorFromWindow(hwnd, flags); }

HMONITOR Win32Wrap::MonitorFromRect(const RECT& rect, std::uint32_t flags) {
    // Field by field: the toolkit RECT has the same four edges as the native one.
    const ::RECT native{rect.left, rect.top, rect.right, rect.bottom};
    return ::MonitorFromRect(&native, flags);
}

bool Win32Wrap::IsIconic(HWND hwnd) { return ::IsIconic(hwnd) != FALSE; }

std::uint32_t Win32Wrap::GetDpiForWindow(HWND hwnd) {
    using Function = UINT(WINAPI*)(HWND);
    // Resolved once: older systems lack it, and the callers fall back to 96 DPI.
    static const Function function = [] {
        // GetModuleHandleW does not load the module; when user32 is not already loaded the entry
        // point counts as missing.
        HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
        return user32 != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(
                                       ::GetProcAddress(user32, "GetDpiForWindow")))
                                 : nullptr;
    }();
    // A missing entry point is cached as null, so every call throws without looking it up again.
    if (function == nullptr) {
        throw EntryPointNotFoundException("GetDpiForWindow");
    }
    return function(hwnd);
}

bool Win32Wrap::GetMonitorInfo(HMONITOR monitor, MONITORINFO& info) {
    // The caller must set info.cbSize before the call, as the native function requires.
    return ::GetMonitorInfoA(monitor, &info) != FALSE;
}

bool Win32Wrap::GetWindowRect(HWND hwnd, RECT& rect) {
    ::RECT native{};
    const bool ok = SavingLastError([&] { return ::GetWindowRect(hwnd, &native) != FALSE; });
    // rect is written even on failure; native starts zeroed, so a failed call gives all-zero
    // edges.
    rect = RECT{native.left, native.top, native.right, native.bottom};
    return ok;
}

HCURSOR Win32Wrap::LoadCursor(HINSTANCE instance, std::int32_t cursorId) {
    // MAKEINTRESOURCEA turns the numeric id into a resource name; with a null instance the id
    // names a system cursor such as IDC_ARROW.
    return ::LoadCursorA(instance, MAKEINTRESOURCEA(cursorId));
}

bool Win32Wrap::SetWindowPos(HWND hwnd, HWND insertAfter, std::int32_t x, std::int32_t y, std::int32_t cx,
                             std::int32_t cy, std::uint32_t flags) {
    return SavingLastError([&] { return ::SetWindowPos(hwnd, insertAfter, x, y, cx, cy, flags) != FALSE; });
}

bool Win32Wrap::ScreenToClient(HWND hwnd, POINT& point) { return ::ScreenToClient(hwnd, &point) != FALSE; }
bool Win32Wrap::ClientToScreen(HWND hwnd, POINT& point) { return ::ClientToScreen(hwnd, &point) != FALSE; }
bool Win32Wrap::TrackMouseEvent(TRACKMOUSEEVENT& request) { return ::TrackMouseEvent(&request) != FALSE; }
// OpenClipboard must succeed before EmptyClipboard, SetClipboardData or GetClipboardData, and
// CloseClipboard must follow.
bool Win32Wrap::OpenClipboard(HWND owner) { return ::OpenClipboard(owner) != FALSE; }
bool Win32Wrap::EmptyClipboard() { return ::EmptyClipboard() != FALSE; }
// Once it succeeds the system owns data, and the caller must not free it.
HANDLE Win32Wrap::SetClipboardData(std::uint32_t format, HANDLE data) { return ::SetClipboardData(format, data); }
HANDLE Win32Wrap::GetClipboardData(std::uint32_t format) { return ::GetClipboardData(format); }
bool Win32Wrap::CloseClipboard() { return ::CloseClipboard() != FALSE; }
bool Win32Wrap::IsClipboardFormatAvailable(std::uint32_t format) { return ::IsClipboardFormatAvailable(format) != FALSE; }
HMENU Win32Wrap::CreatePopupMenu() { return ::CreatePopupMenu(); }

bool Win32Wrap::AppendMenuW(HMENU menu, std::uint32_t flags, UINT_PTR id, const std::wstring& text) {
    // With MF_SEPARATOR the text is ignored, so an empty string is passed for separators.
    return ::AppendMenuW(menu, flags, id, text.c_str()) != FALSE;
}

std::int32_t Win32Wrap::TrackPopupMenu(HMENU menu, std::uint32_t flags, std::int32_t x, std::int32_t y,
                                       std::int32_t reserved, HWND hwnd, const ::RECT* rect) {
    // reserved must be 0 and rect is ignored; with TPM_RETURNCMD the result is the chosen id.
    return ::TrackPopupMenu(menu, flags, x, y, reserved, hwnd, rect);
}

bool Win32Wrap::DestroyMenu(HMENU menu) { return ::DestroyMenu(menu) != FALSE; }

HDC Win32Wrap::CreateCompatibleDC(HDC dc) { return ::CreateCompatibleDC(dc); }
// Returns the object selected before, which should be selected back before the DC or the new
// object is deleted.
HGDIOBJ Win32Wrap::SelectObject(HDC dc, HGDIOBJ object) { return ::SelectObject(dc, object); }
bool Win32Wrap::DeleteObject(HGDIOBJ object) { return ::DeleteObject(object) != FALSE; }
bool Win32Wrap::DeleteDC(HDC dc) { return ::DeleteDC(dc) != FALSE; }
std::uint32_t Win32Wrap::SetTextColor(HDC dc, std::uint32_t color) { return ::SetTextColor(dc, color); }
std::int32_t Win32Wrap::SetBkMode(HDC dc, std::int32_t mode) { return ::SetBkMode(dc, mode); }

bool Win32Wrap::TextOutW(HDC dc, std::int32_t x, std::int32_t y, const std::wstring& text, std::int32_t length) {
    // length counts UTF-16 units from the start of text and must not exceed text.size().
    return ::TextOutW(dc, x, y, text.c_str(), length) != FALSE;
}

bool Win32Wrap::GetTextMetrics(HDC dc, TEXTMETRICW& metrics) { return ::GetTextMetricsW(dc, &metrics) != FALSE; }

bool Win32Wrap::GetCharABCWidthsW(HDC dc, std::uint32_t first, std::uint32_t last, std::span<ABC> widths) {
    // Writes last - first + 1 entries: for first 32 and last 126, widths must hold 95.
    return ::GetCharABCWidthsW(dc, first, last, widths.data()) != FALSE;
}

std::int32_t Win32Wrap::SaveDC(HDC dc) { return ::SaveDC(dc); }
// savedDc is a value SaveDC returned; -1 restores the latest save.
bool Win32Wrap::RestoreDC(HDC dc, std::int32_t savedDc) { return ::RestoreDC(dc, savedDc) != FALSE; }
std::int32_t Win32Wrap::SelectClipRgn(HDC dc, HRGN region) { return ::SelectClipRgn(dc, region); }

HRGN Win32Wrap::CreateRectRgn(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return ::CreateRectRgn(left, top, right, bottom);
}

bool Win32Wrap::PlaySound(std::span<const std::uint8_t> sound, HMODULE module, std::uint32_t flags) {
    // With SND_MEMORY in flags the bytes are read as a wave image in memory; with SND_ASYNC they
    // must stay alive until the sound ends.
    return ::PlaySoundA(reinterpret_cast<LPCSTR>(sound.data()), module, flags) != FALSE;
}

HANDLE Win32Wrap::CreateMutex(SECURITY_ATTRIBUTES* attributes, bool initialOwner, const std::wstring& name) {
    // When a mutex of that name already exists a handle is still returned and the kept error is
    // ERROR_ALREADY_EXISTS; clearing first keeps a stale value from looking like that.
    return SavingLastError([&] { return ::CreateMutexW(attributes, initialOwner ? TRUE : FALSE, name.c_str()); });
}

HANDLE Win32Wrap::OpenMutex(std::uintptr_t access, bool inherit, const std::wstring& name) {
    // Null on failure, for example ERROR_FILE_NOT_FOUND when no mutex has that name.
    return SavingLastError(
        [&] { return ::OpenMutexW(static_cast<DWORD>(access), inherit ? TRUE : FALSE, name.c_str()); });
}

bool Win32Wrap::CloseHandle(HANDLE handle) {
    return SavingLastError([&] { return ::CloseHandle(handle) != FALSE; });
}

HANDLE Win32Wrap::CreateFile(const std::wstring& name, std::uint32_t access, std::uint32_t share,
                             SECURITY_ATTRIBUTES* attributes, std::uint32_t disposition, std::uint32_t flags,
                             HANDLE templateFile) {
    // Failure returns INVALID_HANDLE_VALUE, not null; with OPEN_ALWAYS or CREATE_ALWAYS a success
    // over an existing file keeps ERROR_ALREADY_EXISTS.
    return SavingLastError(
        [&] { return ::CreateFileW(name.c_str(), access, share, attributes, disposition, flags, templateFile); });
}

bool Win32Wrap::WriteFile(HANDLE file, std::span<const std::uint8_t> bytes, std::uint32_t count,
                          std::uint32_t& written, OVERLAPPED* overlapped) {
    DWORD done = 0;
    // count is passed as given and not checked against bytes.size(), so the caller must keep it
    // within the span.
    const bool ok = SavingLastError([&] { return ::WriteFile(file, bytes.data(), count, &done, overlapped) != FALSE; });
    // written is set even when the call fails: to the bytes done, 0 if none.
    written = done;
    return ok;
}

void* Win32Wrap::GlobalLock(HGLOBAL memory) { return ::GlobalLock(memory); }
// False also when the lock count drops to zero, which is not a failure.
bool Win32Wrap::GlobalUnlock(HGLOBAL memory) { return ::GlobalUnlock(memory) != FALSE; }
// Null on success; the block itself on failure.
HGLOBAL Win32Wrap::GlobalFree(HGLOBAL memory) { return ::GlobalFree(memory); }

bool Win32Wrap::ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM& form) {
    // Copied for the same reason as the BLENDFUNCTION above: the native call takes a non-const
    // pointer.
    COMPOSITIONFORM copy = form;
    return ::ImmSetCompositionWindow(context, &copy) != FALSE;
}

bool Win32Wrap::ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM& form) {
    CANDIDATEFORM copy = form;
    return ::ImmSetCandidateWindow(context, &copy) != FALSE;
}

HIMC Win32Wrap::ImmGetContext(HWND hwnd) { return ::ImmGetContext(hwnd); }
bool Win32Wrap::ImmReleaseContext(HWND hwnd, HIMC context) { return ::ImmReleaseContext(hwnd, context) != FALSE; }
bool Win32Wrap::ImmSetOpenStatus(HIMC context, std::int32_t open) { return ::ImmSetOpenStatus(context, open) != FALSE; }

std::int32_t Win32Wrap::ImmGetCompositionStringW(HIMC context, std::int32_t index, std::span<std::uint8_t> buffer,
                                                 std::int32_t length) {
    // An empty buffer goes as null with length 0, which asks for the size in bytes the string
    // needs; a negative result is an input-method error code.
    return ::ImmGetCompositionStringW(context, static_cast<DWORD>(index), buffer.empty() ? nullptr : buffer.data(),
                                      static_cast<DWORD>(length));
}

bool Win32Wrap::ImmNotifyIME(HIMC context, std::int32_t action, std::int32_t index, std::int32_t value) {
    // The signed arguments are reinterpreted as DWORD, so a negative value reaches the input
    // method as a large unsigned one.
    return ::ImmNotifyIME(context, static_cast<DWORD>(action), static_cast<DWORD>(index), static_cast<DWORD>(value)) !=
           FALSE;
}

} // namespace TavlenLauncher
