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

// The panel centred in the work area of the monitor; nothing moves when a query fails.
void CenterOnMonitor(HWND hwnd, Win32Wrap::RECT margins, HMONITOR monitor) {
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

// Whether any of the window's panel lies on a monitor.
bool PanelShown(const Win32Wrap::RECT& window, const Win32Wrap::RECT& margins) {
    const WindowPlacement::Rect panel = WindowPlacement::Panel(ToPlacement(window), ToPlacement(margins));
    return Win32Wrap::MonitorFromRect({panel.left, panel.top, panel.right, panel.bottom}, MONITOR_DEFAULTTONULL) !=
           nullptr;
}

} // namespace

void WindowHelper::CenterWindowOnMonitor(HWND hwnd, Win32Wrap::RECT margins) {
    CenterOnMonitor(hwnd, margins, Win32Wrap::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
}

void WindowHelper::CenterWindowOnWindow(HWND hwnd, Win32Wrap::RECT margins, HWND owner, Win32Wrap::RECT ownerMargins) {
    Win32Wrap::RECT ownerRect{};
    Win32Wrap::RECT window{};
    if (!Win32Wrap::GetWindowRect(owner, ownerRect) || !Win32Wrap::GetWindowRect(hwnd, window)) {
        return;
    }
    // A minimised owner's rectangle lies far off the screen (about -32000 on
    // both axes), and an owner dragged off every monitor shows no panel either:
    // centred over it, the window could be neither seen nor answered. It goes to
    // the middle of the owner's monitor instead (for a minimised owner, the one
    // it is restored to).
    if (Win32Wrap::IsIconic(owner) || !PanelShown(ownerRect, ownerMargins)) {
        CenterOnMonitor(hwnd, margins, Win32Wrap::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST));
        return;
    }
    const float ratio = WindowPlacement::DpiRatio(DpiOrDefault(owner), DpiOrDefault(hwnd));
    MoveTo(hwnd, WindowPlacement::CenterOnPanel(ToPlacement(window), ToPlacement(margins), ToPlacement(ownerRect),
                                                ToPlacement(ownerMargins), ratio));
}

} // namespace TavlenLauncher::CommonUI
