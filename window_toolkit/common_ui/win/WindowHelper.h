#pragma once

#include "Win32Wrap.h"

namespace TavlenLauncher::CommonUI {

// Places a window so that its visible panel is centred. The margins are the
// window's transparent band (its ShadowMargin), subtracted unscaled from window
// rectangles in physical pixels; nothing keeps the window on its monitor. A
// failing query leaves the window where it is.
class WindowHelper {
public:
    // In the work area of the window's nearest monitor.
    static void CenterWindowOnMonitor(HWND hwnd, Win32Wrap::RECT margins);
    // Over the owner's panel, the window's own panel counted at the ratio of the
    // owner's DPI to its own; in the work area of the owner's monitor when the
    // owner shows no panel there (minimised, or off every monitor).
    static void CenterWindowOnWindow(HWND hwnd, Win32Wrap::RECT margins, HWND owner, Win32Wrap::RECT ownerMargins);
};

} // namespace TavlenLauncher::CommonUI
