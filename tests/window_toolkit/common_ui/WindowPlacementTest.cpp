/*
 * Tests pin the window-placement arithmetic as pure values: windows and margins are left, top,
 * right, bottom rectangles, the panel is the window less its margin band, and each expected
 * position is the window's top-left corner that puts that panel centred on a work area or over an
 * owner's panel. DpiRatio results are compared bit for bit, and the last test feeds DpiRatio into
 * CenterOnPanel.
 */
#include "WindowPlacement.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

using namespace TavlenLauncher::CommonUI;
using Rect = WindowPlacement::Rect;
using Position = WindowPlacement::Position;

namespace {

// The message box: 648 x 340 with a (10, 10, 48, 46) band, a 590 x 284 panel.
constexpr Rect kBoxMargins{10, 10, 48, 46};
// The installer window: 752 x 458 with an (18, 40, 16, 24) band, a 718 x 394 panel.
constexpr Rect kInstallerMargins{18, 40, 16, 24};

// Turns a position and a size into the edge form Rect uses: At(100, 100, 648, 340) is {100, 100,
// 748, 440}.
Rect At(int x, int y, int width, int height) {
    return Rect{x, y, x + width, y + height};
}

// Worked first case: the panel is 648 - 10 - 48 = 590 wide and 340 - 10 - 46 = 284 high, so x =
// (1600 - 590) / 2 - 10 = 495 and y = (1160 - 284) / 2 - 10 = 428. In the narrow case, (101 - 590)
// / 2 = -244 and (100 - 284) / 2 = -92, which give -254 and -102 once the margins are taken off.
TEST(WindowPlacement, PanelCentredInTheWorkAreaHalvesTruncatedTowardZero) {
    struct Case {
        const char* name;
        Rect window;
        Rect margins;
        Rect work;
        Position expected;
    } cases[] = {
        {"box on a 1600 x 1160 work area", At(100, 100, 648, 340), kBoxMargins, {0, 0, 1600, 1160}, {495, 428}},
        {"the window's own position does not matter", At(-3000, 7000, 648, 340), kBoxMargins, {0, 0, 1600, 1160},
         {495, 428}},
        {"work area below a top taskbar", At(0, 0, 648, 340), kBoxMargins, {0, 40, 1920, 1080}, {655, 408}},
        {"monitor left of the primary", At(0, 0, 648, 340), kBoxMargins, {-1920, 0, 0, 1040}, {-1265, 368}},
        {"odd room: 1011 / 2 = 505", At(0, 0, 648, 340), kBoxMargins, {0, 0, 1601, 1161}, {495, 428}},
        {"box at scale 2: margins stay unscaled", At(0, 0, 1296, 680), kBoxMargins, {0, 0, 2560, 1400}, {651, 378}},
        {"work area narrower than the panel: -489 / 2 = -244", At(0, 0, 648, 340), kBoxMargins, {0, 0, 101, 100},
         {-254, -102}},
        {"no margins", At(0, 0, 100, 50), {0, 0, 0, 0}, {0, 0, 1001, 501}, {450, 225}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowPlacement::CenterOnWorkArea(c.window, c.margins, c.work), c.expected) << c.name;
    }
}

TEST(WindowPlacement, DpiRatioIsExactlyOneAtEqualDpi) {
    struct Case {
        std::uint32_t owner;
        std::uint32_t self;
        float ratio;
    } cases[] = {
        {96, 96, 1.0f}, {120, 120, 1.0f}, {144, 144, 1.0f}, {192, 192, 1.0f}, {97, 97, 1.0f},
        {192, 96, 2.0f}, {96, 192, 0.5f}, {144, 96, 1.5f},
        {120, 144, 0.8333333f}, // (1.25 / 1.5) in single precision
    };
    // Bit patterns are compared so that the equal-DPI cases must give exactly 1.0f, and 120 over
    // 144 the exact single-precision quotient, not merely a float that compares near.
    for (const Case& c : cases) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(WindowPlacement::DpiRatio(c.owner, c.self)),
                  std::bit_cast<std::uint32_t>(c.ratio))
            << c.owner << "/" << c.self;
    }
}

// Worked first case: the installer's panel starts at (218, 190) and is 718 x 394, and the box's
// panel is 590 x 284, so dx = 64 and dy = 55. The box's window then goes to 218 + 64 - 10 = 272
// and 190 + 55 - 10 = 235. With zero offsets, as in the NaN cases, it lands at (208, 180).
TEST(WindowPlacement, PanelCentredOverTheOwnersPanelCountingItsOwnPanelRatioTimes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const Rect installer = At(200, 150, 752, 458); // panel (218, 190) - (936, 584): 718 x 394
    const Rect box = At(100, 100, 648, 340);
    struct Case {
        const char* name;
        Rect window;
        Rect margins;
        Rect owner;
        Rect ownerMargins;
        float ratio;
        Position expected;
    } cases[] = {
        {"box over the installer window", box, kBoxMargins, installer, kInstallerMargins, 1.0f, {272, 235}},
        {"owner at twice the box's DPI: own panel counted twice", box, kBoxMargins, installer, kInstallerMargins,
         2.0f, {-23, 93}},     // dx = (718 - 1180) / 2 = -231, dy = (394 - 568) / 2 = -87
        {"owner at half the box's DPI", box, kBoxMargins, installer, kInstallerMargins, 0.5f, {419, 306}}, // dx = 211.5 -> 211,
        {"odd difference truncated: 64.5 -> 64", box, kBoxMargins, At(200, 150, 753, 459), kInstallerMargins, 1.0f,
         {272, 235}},
        {"negative odd difference truncated toward zero: -0.5 -> 0", At(0, 0, 649, 341), kBoxMargins,
         At(0, 0, 648, 340), kBoxMargins, 1.0f, {0, 0}},
        {"1.5: (718 - 885) / 2 = -83.5 -> -83", box, kBoxMargins, installer, kInstallerMargins, 1.5f, {125, 164}},
        {"NaN ratio: offsets 0", box, kBoxMargins, installer, kInstallerMargins, nan, {208, 180}},
        {"infinite ratio with an empty own panel: 0 x inf is NaN, offsets 0", At(0, 0, 58, 56), kBoxMargins,
         installer, kInstallerMargins, infinity, {208, 180}},
        {"infinite ratio: the offset saturates and the sum wraps", box, kBoxMargins, installer, kInstallerMargins,
         infinity, {static_cast<std::int32_t>(208u + 0x80000000u), static_cast<std::int32_t>(180u + 0x80000000u)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowPlacement::CenterOnPanel(c.window, c.margins, c.owner, c.ownerMargins, c.ratio), c.expected)
            << c.name;
    }
}

TEST(WindowPlacement, EqualPanelsAtEqualDpiLandOnTheSamePanelPosition) {
    struct Case {
        Rect owner;
        Rect ownerMargins;
        Rect margins;
    } cases[] = {
        {At(300, 200, 648, 340), kBoxMargins, kBoxMargins},
        {At(-500, 40, 620, 320), {15, 18, 15, 18}, kBoxMargins}, // other band, same 590 x 284 panel
        {At(7, 9, 590, 284), {0, 0, 0, 0}, kBoxMargins},
    };
    // Whatever the bands, equal panels at a ratio of 1 leave zero offsets, so the box's panel edge
    // must coincide with the owner's panel edge, e.g. the 620 x 320 owner less its (15, 18) band
    // is also 590 x 284.
    for (const Case& c : cases) {
        const Position placed = WindowPlacement::CenterOnPanel(At(0, 0, 648, 340), c.margins, c.owner, c.ownerMargins,
                                                               WindowPlacement::DpiRatio(144, 144));
        EXPECT_EQ(placed.x + c.margins.left, c.owner.left + c.ownerMargins.left);
        EXPECT_EQ(placed.y + c.margins.top, c.owner.top + c.ownerMargins.top);
    }
}

} // namespace
