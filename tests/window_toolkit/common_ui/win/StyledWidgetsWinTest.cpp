// The styled widgets as their factories build them from the embedded images and
// typeface, and as they look and answer on a real window under real input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Btn1st.h"
#include "Btn2nd.h"
#include "Btn3rd.h"
#include "CheckBox.h"
#include "CloseBtn.h"
#include "ColorMatrixHelper.h"
#include "FontMgr.h"
#include "MinBtn.h"
#include "PixelChecks.h"
#include "ProgressBar.h"
#include "RawImage.h"
#include "RealInput.h"
#include "ResMgr.h"
#include "TestWindow.h"
#include "Text.h"

using namespace TavlenLauncher;
using namespace TavlenLauncher::CommonUI;
using namespace TavlenLauncher::Testing;
using namespace Gdiplus::DllExports;
using TavlenLauncher::UI::LauncherBtn;
using TavlenLauncher::UI::Toggle;

namespace {

// Reads the label's brush colour back through the flat GDI+ call so it can be compared with a
// Color; a failing status reaches the test as whatever ThrowIfFailed raises, not as a zero colour.
Color BrushColour(const Text& text) {
    Gdiplus::ARGB argb = 0;
    ThrowIfFailed(GdipGetSolidFillColor(text.brush.get(), &argb));
    return Color::FromArgb(argb);
}

// Each case builds one image button and checks the same layout: one area holding the image and the
// button as components, and one child area holding the centred Text label. The empty-label case
// checks that an empty string still gets that label child.
TEST(StyledWidgets, ImageButtonsHangTheirImageLabelAndButtonOnOneArea) {
    struct Case {
        const char* name;
        std::function<LauncherBtn*(RectangleArea&)> make;
        IntRect area;
        const char* image;
        IntRect label;
        int fontSize;
        const char* font;
        Color tint;
        const wchar_t* text;
    } cases[] = {
        {"Btn1st", [](RectangleArea& p) { return Btn1st::Create(p, 10, 20, L"立即安装"); }, {10, 20, 292, 64}, "BTN1ST",
         {10, 20, 292, 64}, 30, "FZFWZhuZiAOldMinchoB", Color::FromArgb(255, 85, 65, 46), L"立即安装"},
        {"Btn2nd style true", [](RectangleArea& p) { return Btn2nd::Create(p, 10, 20, true, L"确定"); },
         {10, 20, 236, 64}, "BTN2ND_OS", {10, 20, 236, 64}, 30, "FZFWZhuZiAOldMinchoB",
         Color::FromArgb(255, 85, 65, 46), L"确定"},
        {"Btn2nd style false", [](RectangleArea& p) { return Btn2nd::Create(p, 10, 20, false, L"取消"); },
         {10, 20, 236, 64}, "BTN2ND_WS", {10, 20, 236, 64}, 30, "FZFWZhuZiAOldMinchoB",
         Color::FromArgb(255, 85, 65, 46), L"取消"},
        // The label is 4 pixels shorter than the button and centred on it.
        {"Btn3rd", [](RectangleArea& p) { return Btn3rd::Create(p, 10, 20, L"更改"); }, {10, 20, 120, 44}, "BTN3RD",
         {10, 22, 120, 40}, 20, "", Color::FromArgb(255, 92, 78, 63), L"更改"},
        {"an empty label", [](RectangleArea& p) { return Btn3rd::Create(p, 10, 20, L""); }, {10, 20, 120, 44},
         "BTN3RD", {10, 22, 120, 40}, 20, "", Color::FromArgb(255, 92, 78, 63), L""},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh window, so buttons from earlier cases never add to this root's
        // areas and the child and component counts stay exact.
        auto window = TestWindow::Create(400, 200);
        LauncherBtn* button = c.make(window->rootArea);
        RectangleArea* area = button->Area();
        ASSERT_NE(area, nullptr) << c.name;
        EXPECT_EQ(area->Parent(), &window->rootArea) << c.name;
        EXPECT_EQ(area->Rect(), c.area) << c.name;
        // The image first, then the button; the label alone on the one child.
        ASSERT_EQ(area->ComponentCount(), 2u) << c.name;
        // The dynamic_cast yields null for any other component type, and the ASSERT stops the case
        // before that null is used.
        auto* image = dynamic_cast<RawImage*>(area->GetComponentAt(0));
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->bitmap, ResMgr::GetBitmap(c.image)) << c.name;
        // With no sourceRect the image is not cropped, unlike the progress bar fill below.
        EXPECT_FALSE(image->sourceRect.has_value()) << c.name;
        EXPECT_EQ(area->GetComponentAt(1), button) << c.name;
        ASSERT_EQ(area->ChildCount(), 1u) << c.name;
        Text* label = area->Child(0)->GetComponent<Text>();
        ASSERT_NE(label, nullptr) << c.name;
        EXPECT_EQ(area->Child(0)->Rect(), c.label) << c.name;
        EXPECT_EQ(label->GetText(), c.text) << c.name;
        // Fonts are compared as the values FontMgr returns, so two requests with the same size and
        // name must give an equal result for this to pass.
        EXPECT_EQ(label->font, FontMgr::GetFont(c.fontSize, c.font)) << c.name;
        EXPECT_EQ(BrushColour(*label), c.tint) << c.name;
        // Both alignments start value-initialised and the GDI+ status is not checked, so a failed
        // query leaves the zero value behind and the centre checks then fail.
        Gdiplus::StringAlignment align{};
        Gdiplus::StringAlignment lineAlign{};
        GdipGetStringFormatAlign(label->stringFormat.get(), &align);
        GdipGetStringFormatLineAlign(label->stringFormat.get(), &lineAlign);
        EXPECT_EQ(align, Gdiplus::StringAlignmentCenter) << c.name;
        EXPECT_EQ(lineAlign, Gdiplus::StringAlignmentCenter) << c.name;
        // Image buttons take part in Tab cycling, unlike the caption buttons below, which must
        // not.
        EXPECT_TRUE(button->tabStop) << c.name;
        // The button's looks act on the image and the label alike.
        button->OnMouseEnter(window->eventSystem);
        EXPECT_EQ(image->controlMatrix, button->hoverMatrix) << c.name;
        EXPECT_EQ(label->controlMatrix, button->hoverMatrix) << c.name;
        window->DestroyWindow();
    }
}

TEST(StyledWidgets, ACheckBoxStartsOffAndARealClickTicksIt) {
    auto window = TestWindow::Create(200, 100, L"SkarnCheckBoxWin");
    // The area is {30, 20, 44, 40}, so the clicks at (52, 40) land at its centre: 30 + 44/2 = 52
    // and 20 + 40/2 = 40.
    Toggle* box = CheckBox::Create(window->rootArea, 30, 20);
    RectangleArea* area = box->Area();
    EXPECT_EQ(area->Rect(), (IntRect{30, 20, 44, 40}));
    ASSERT_EQ(area->ComponentCount(), 2u);
    EXPECT_EQ(area->GetComponentAt(0), box);
    EXPECT_EQ(area->GetComponentAt(1), box->image);
    EXPECT_EQ(box->offBitmap, ResMgr::GetBitmap("CHECK"));
    EXPECT_EQ(box->onBitmap, ResMgr::GetBitmap("CHECK_SEL"));
    EXPECT_FALSE(box->IsOn());
    EXPECT_EQ(box->image->bitmap, box->offBitmap);

    // Every value the callback receives is recorded, so one click must report exactly one change,
    // to true, and nothing more.
    std::vector<bool> told;
    box->onValueChanged = [&](bool on) { told.push_back(on); };
    // The window must be shown before RealInput can click it.
    window->ShowWindow();
    RealInput::Click(window->Handle(), 52, 40);
    EXPECT_EQ(told, (std::vector<bool>{true}));
    EXPECT_EQ(box->image->bitmap, box->onBitmap);
    // A box without a callback still ticks.
    box->onValueChanged = nullptr;
    // The second click turns the box back off while the callback is null, so toggling must not
    // depend on a callback being set.
    RealInput::Click(window->Handle(), 52, 40);
    EXPECT_FALSE(box->IsOn());
    EXPECT_EQ(box->image->bitmap, box->offBitmap);
    window->DestroyWindow();
}

TEST(StyledWidgets, CaptionButtonsShowTheirColourOnlyUnderThePointerAndAreNoTabStops) {
    struct Case {
        const char* name;
        std::function<CaptionButton*(RectangleArea&)> make;
        const char* icon;
        Color hover;   // the background's colour at its opacity
        // Worked from the close button's hover colour: 245 × 0.6 = 147, 91 × 0.6 = 54.6 → 54 and
        // 49 × 0.6 = 29.4 → 29, with alpha 219 kept. For the minimise button, 255 × 0.6 = 153.
        Color pressed; // darkened by 0.6 while pressed
    } cases[] = {
        {"CloseBtn", [](RectangleArea& p) { return CloseBtn::Create(p, 200, 10); }, "WIN_CLOSE",
         Color::FromArgb(219, 245, 91, 49), Color::FromArgb(219, 147, 54, 29)},
        {"MinBtn", [](RectangleArea& p) { return MinBtn::Create(p, 200, 10); }, "WIN_MIN",
         Color::FromArgb(76, 255, 255, 255), Color::FromArgb(76, 153, 153, 153)},
    };
    for (const Case& c : cases) {
        auto window = TestWindow::Create(300, 120, L"SkarnCaptionWin");
        // A second, tab-stopping widget gives CycleFocus somewhere to move, which the focus checks
        // at the end rely on.
        LauncherBtn* only = Btn3rd::Create(window->rootArea, 10, 60, L"更改");
        CaptionButton* button = c.make(window->rootArea);
        RectangleArea* area = button->Area();
        EXPECT_EQ(area->Rect(), (IntRect{200, 10, 30, 30})) << c.name;
        ASSERT_EQ(area->ChildCount(), 1u) << c.name;
        // The icon is inset by 5 pixels on each side of the 30 × 30 square: 200 + 5 = 205 and 30 −
        // 2 × 5 = 20.
        EXPECT_EQ(area->Child(0)->Rect(), (IntRect{205, 15, 20, 20})) << c.name;
        RawImage* icon = area->Child(0)->GetComponent<RawImage>();
        ASSERT_NE(icon, nullptr) << c.name;
        EXPECT_EQ(icon->bitmap, ResMgr::GetBitmap(c.icon)) << c.name;
        ASSERT_EQ(area->ComponentCount(), 2u) << c.name;
        EXPECT_EQ(area->GetComponentAt(0), button) << c.name;
        EXPECT_EQ(area->GetComponentAt(1), button->hoverBackground) << c.name;
        EXPECT_EQ(button->hoverBackground->bitmap, nullptr) << c.name;
        EXPECT_FALSE(button->tabStop) << c.name;
        window->ShowWindow();
        const HWND hwnd = window->Handle();

        // A corner of the square, outside the icon.
        const Color before = PixelAt(*window, 201, 11);
        EXPECT_EQ(before.A, 0) << c.name;
        RealInput::MoveTo(hwnd, 215, 25);
        // A tolerance of 2 per channel allows for rounding when the translucent background is
        // blended.
        EXPECT_TRUE(Near(PixelAt(*window, 201, 11), c.hover, 2)) << c.name;
        // Hover gives the icon no tint of its own.
        EXPECT_EQ(icon->controlMatrix, ColorMatrixHelper::Identity()) << c.name;
        // The button is pressed while the pointer is still over it, so the darker pressed colour
        // is shown.
        RealInput::Press();
        EXPECT_TRUE(Near(PixelAt(*window, 201, 11), c.pressed, 2)) << c.name;
        // The pointer leaves before the button is released, so no click is produced. The extra
        // move afterwards makes sure the leave has been handled before the pixel is compared
        // exactly with the original.
        RealInput::MoveTo(hwnd, 100, 100);
        RealInput::Release();
        RealInput::MoveTo(hwnd, 110, 100);
        EXPECT_EQ(PixelAt(*window, 201, 11), before) << c.name << ": exactly as invisible as before";

        // Tab never visits it, even after a click gave it focus.
        int clicks = 0;
        button->onClick = [&] { ++clicks; };
        RealInput::Click(hwnd, 215, 25);
        EXPECT_EQ(clicks, 1) << c.name;
        // A real click focuses even a button that is not a tab stop.
        EXPECT_EQ(window->eventSystem.Focused(), static_cast<IFocusable*>(button)) << c.name;
        window->eventSystem.CycleFocus(false);
        EXPECT_EQ(window->eventSystem.Focused(), static_cast<IFocusable*>(only)) << c.name;
        // The second CycleFocus stays on the Btn3rd, because it is the only tab stop. If the
        // caption button were a tab stop, focus would move back to it.
        window->eventSystem.CycleFocus(false);
        EXPECT_EQ(window->eventSystem.Focused(), static_cast<IFocusable*>(only)) << c.name;
        window->DestroyWindow();
    }
}

TEST(StyledWidgets, ProgressBarCropsItsFillAndShowsTheGlowOnlyInsideTheBar) {
    auto window = TestWindow::Create(752, 588, L"SkarnProgressWin");
    ProgressBar* bar = ProgressBar::Create(window->rootArea, 18, 470, 716, 16);
    RectangleArea* barArea = bar->Area();
    EXPECT_EQ(barArea->Rect(), (IntRect{18, 470, 716, 16}));
    ASSERT_EQ(barArea->ComponentCount(), 2u);
    EXPECT_EQ(barArea->GetComponentAt(0), bar);
    EXPECT_EQ(barArea->GetComponentAt(1), bar->background);
    EXPECT_EQ(bar->background->bitmap, ResMgr::GetBitmap("PROGRESS_BG"));
    EXPECT_EQ(bar->fill->bitmap, ResMgr::GetBitmap("PROGRESS_FG"));
    EXPECT_EQ(bar->glow->bitmap, ResMgr::GetBitmap("PROGRESS_EFF"));
    EXPECT_EQ(bar->fill->Area()->Parent(), barArea);
    EXPECT_EQ(bar->glow->Area()->Parent(), bar->fill->Area());
    // It starts at 0 with the glow hidden.
    EXPECT_EQ(bar->progress, 0.0f);
    EXPECT_FALSE(bar->glow->Area()->Active());
    ASSERT_TRUE(bar->fill->sourceRect.has_value());
    // A zero progress crops the fill to zero width, so nothing of it is drawn at first.
    EXPECT_EQ(bar->fill->sourceRect->Width, 0.0f);
    window->ShowWindow();

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float progress;
        float crop;
        bool glow;
    } cases[] = {
        {0.0f, 0.0f, false},       {0.5f, 330.0f, true},          {1.0f, 660.0f, false},
        {nan, 0.0f, false},        {1e30f, 2147483647.0f, false}, {-0.25f, -165.0f, false},
        {0.06f, 39.0f, true},
    };
    for (const Case& c : cases) {
        bar->progress = c.progress;
        bar->UpdateProgress();
        // X stays 0, so the crop always keeps the left part of the fill image, and its height
        // stays the bar's 16 pixels.
        EXPECT_EQ(bar->fill->sourceRect->X, 0.0f);
        EXPECT_EQ(bar->fill->sourceRect->Width, c.crop) << c.progress;
        EXPECT_EQ(bar->fill->sourceRect->Height, 16.0f) << c.progress;
        EXPECT_EQ(bar->glow->Area()->Active(), c.glow) << c.progress;
        // Out-of-range fractions still draw.
        EXPECT_NO_THROW(window->RedrawWindowContent()) << c.progress;
    }

    // Cropped, not squeezed: the part of the fill a half bar shows is drawn pixel
    // for pixel as the full bar draws it (the glow starts 32 pixels before the end).
    bar->progress = 1.0f;
    bar->UpdateProgress();
    window->RedrawWindowContent();
    std::vector<Color> full;
    // The reference row is 478 = 470 + 8, the bar's vertical middle, sampled over the first 320
    // columns from the bar's left edge.
    for (int x = 18; x < 18 + 320; ++x) {
        full.push_back(PixelAt(*window, x, 478));
    }
    // The images' opaque part ends at column 643 of 660: stretched over 716 pixels
    // it ends at 715 of the bar, where the opaque fill covers the 75 % background.
    EXPECT_EQ(PixelAt(*window, 18 + 697, 476).A, 255) << "at 1.0 the whole fill, stretched to the bar";
    bar->progress = 0.5f;
    bar->UpdateProgress();
    window->RedrawWindowContent();
    for (int x = 18; x < 18 + 320; ++x) {
        EXPECT_EQ(PixelAt(*window, x, 478), full[x - 18]) << x;
    }
    // With only the roughly 75 % background at that column, alpha is near 0.75 × 255 ≈ 191, which
    // is below 220.
    EXPECT_LT(PixelAt(*window, 18 + 697, 476).A, 220) << "at 0.5 only the translucent background there";
    window->DestroyWindow();
}

TEST(StyledWidgets, ARealClickOnAStyledButtonRunsItsActionOnce) {
    auto window = TestWindow::Create(400, 120, L"SkarnStyledClick");
    int clicks = 0;
    // Btn1st is 292 × 64, so the click at (196, 62) is its centre: 50 + 146 = 196 and 30 + 32 =
    // 62.
    LauncherBtn* button = Btn1st::Create(window->rootArea, 50, 30, L"立即安装");
    button->onClick = [&] { ++clicks; };
    window->ShowWindow();
    RealInput::Click(window->Handle(), 196, 62);
    // Exactly one call, so a single real press and release must not fire the action twice.
    EXPECT_EQ(clicks, 1);
    window->DestroyWindow();
}

} // namespace
