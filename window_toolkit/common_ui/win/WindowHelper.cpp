#include "WindowHelper.h"

#include "WindowPlacement.h"

namespace TavlenLauncher::CommonUI {

namespace {

WindowPlacement::Rect ToPlacement(const Win32Wrap::RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

WindowPlacement::Rect ToPlacement(const ::RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// 96 where the system has no per-window DPI. A zero answer (a handle that just
// went away) counts as a failure too: a zero DPI would make the ratio 0 or infinite.
std::uint32_t DpiOrDefault(HWND hwnd) {
    try {
        const std::uint32_t dpi = Win32Wrap::GetDpiForWindow(hwnd);
        return dpi != 0 ? dpi : 96;
    } catch (...) {
        return 96;
    }
}

void MoveTo(HWND hwnd, WindowPlacement::Position position) {
    Win32Wrap::SetWindowPos(hwnd, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

} // namespace

void WindowHelper::CenterWindowOnMonitor(HWND hwnd, Win32Wrap::RECT margins) {
    HMONITOR monitor = Win32Wrap::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof(MONITORINFO);
    if (!Win32Wrap::GetMonitorInfo(monitor, info)) {
        return;
    }
    Win32Wrap::RECT window{};
    if (!Win32Wrap::GetWindowRect(hwnd, window)) {
        return;
    }
    MoveTo(hwnd, WindowPlacement::CenterOnWorkArea(ToPlacement(window), ToPlacement(margins), ToPlacement(info.rcWork)));
}

void WindowHelper::CenterWindowOnWindow(HWND hwnd, Win32Wrap::RECT margins, HWND owner, Win32Wrap::RECT ownerMargins) {
    Win32Wrap::RECT ownerRect{};
    Win32Wrap::RECT window{};
    if (!Win32Wrap::GetWindowRect(owner, ownerRect) || !Win32Wrap::GetWindowRect(hwnd, window)) {
        return;
    }
    const float ratio = WindowPlacement::DpiRatio(DpiOrDefault(owner), DpiOrDefault(hwnd));
    MoveTo(hwnd, WindowPlacement::CenterOnPanel(ToPlacement(window), ToPlacement(margins), ToPlacement(ownerRect),
                                                ToPlacement(ownerMargins), ratio));
}

} // namespace TavlenLauncher::CommonUI
