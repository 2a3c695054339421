/*
 * Centres a window's visible panel on a work area or on another window's panel, and returns the
 * window's top-left corner. Each panel size is the window's extent less both margins on that axis.
 * Each result takes the window's leading margin back off the target origin, so the panel, not the
 * window, lands centred. Integer steps go through Add and Sub, so overflow wraps.
 */
#include "WindowPlacement.h"

#include "FloatConvert.h"

namespace TavlenLauncher::CommonUI {

namespace {

// Two's-complement wrap-around, as the system's unchecked 32-bit arithmetic does.
std::int32_t Add(std::int32_t a, std::int32_t b) {
    // Unsigned sums wrap modulo 2^32, and the C++20 conversion back is modular, so INT32_MAX + 1
    // gives INT32_MIN.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t Sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::int32_t PanelWidth(const WindowPlacement::Rect& window, const WindowPlacement::Rect& margins) {
    return Sub(Sub(Sub(window.right, window.left), margins.left), margins.right);
}

std::int32_t PanelHeight(const WindowPlacement::Rect& window, const WindowPlacement::Rect& margins) {
    return Sub(Sub(Sub(window.bottom, window.top), margins.top), margins.bottom);
}

} // namespace

WindowPlacement::Rect WindowPlacement::Panel(const Rect& window, const Rect& margins) {
    return {Add(window.left, margins.left), Add(window.top, margins.top), Sub(window.right, margins.right),
            Sub(window.bottom, margins.bottom)};
}

WindowPlacement::Position WindowPlacement::CenterOnWorkArea(const Rect& window, const Rect& margins, const Rect& work) {
    // Work area 0 to 1920, window 648 wide, margins 10 and 48: the panel is 590, (1920 - 590) / 2
    // = 665, and x = 0 - 10 + 665 = 655.
    const std::int32_t workWidth = Sub(work.right, work.left);
    const std::int32_t workHeight = Sub(work.bottom, work.top);
    // Integer division truncates toward zero, as the system's does.
    return {Add(Sub(work.left, margins.left), Sub(workWidth, PanelWidth(window, margins)) / 2),
            Add(Sub(work.top, margins.top), Sub(workHeight, PanelHeight(window, margins)) / 2)};
}

float WindowPlacement::DpiRatio(std::uint32_t ownerDpi, std::uint32_t selfDpi) {
    return (static_cast<float>(ownerDpi) / 96.0f) / (static_cast<float>(selfDpi) / 96.0f);
}

WindowPlacement::Position WindowPlacement::CenterOnPanel(const Rect& window, const Rect& margins, const Rect& owner,
                                                         const Rect& ownerMargins, float ratio) {
    const Rect ownerPanel = Panel(owner, ownerMargins);
    const float ownerWidth = static_cast<float>(Sub(ownerPanel.right, ownerPanel.left));
    const float ownerHeight = static_cast<float>(Sub(ownerPanel.bottom, ownerPanel.top));
    const float selfWidth = static_cast<float>(PanelWidth(window, margins));
    const float selfHeight = static_cast<float>(PanelHeight(window, margins));
    // Owner panel 800 wide, own panel 590 at ratio 1.5: (800 - 885) * 0.5 = -42.5, truncated to
    // -42.
    const std::int32_t dx = FloatConvert::TruncateToInt32((ownerWidth - selfWidth * ratio) * 0.5f);
    const std::int32_t dy = FloatConvert::TruncateToInt32((ownerHeight - selfHeight * ratio) * 0.5f);
    return {Add(Sub(ownerPanel.left, margins.left), dx), Add(Sub(ownerPanel.top, margins.top), dy)};
}

} // namespace TavlenLauncher::CommonUI
