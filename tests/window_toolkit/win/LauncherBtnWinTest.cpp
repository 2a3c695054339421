// Buttons and toggles on real windows under real input: the pointer and keys go
// through the system's queue (RealInput), and every look is read back from the
// window's back buffer after the repaint the input asked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ColorMatrixHelper.h"
#include "LauncherBtn.h"
#include "PixelChecks.h"
#include "RawImage.h"
#include "RealInput.h"
#include "ResMgr.h"
#include "ResourceSource.h"
#include "TestWindow.h"
#include "Text.h"
#include "Toggle.h"

using namespace TavlenLauncher;
using namespace TavlenLauncher::Testing;
using namespace Gdiplus::DllExports;
using TavlenLauncher::UI::LauncherBtn;
using TavlenLauncher::UI::Toggle;
using Gdiplus::ARGB;

namespace {

// Holds no resource at all.
class NoResources : public ResourceSource {
public:
    std::unique_ptr<Stream> Open(const std::string& name) const override { throw ResourceNotFoundException(name); }
};

// First in this file: the sound, once loaded, stays cached for the process (ctest
// runs every test in a process of its own anyway).
TEST(LauncherBtnSound, OnlyThePressPlaysAndItPlaysTheClickSoundResource) {
    auto window = TestWindow::Create(200, 100, L"SkarnButtonSound");
    LauncherBtn* button = window->rootArea.NewChild(0, 0, 50, 50)->GetOrAddComponent<LauncherBtn>();
    EventSystem& es = window->eventSystem;

    // Without the sound resource, the press reports it missing by name, after the
    // press itself took effect; nothing else asks for the sound.
    ResMgr::SetSource(std::make_shared<NoResources>());
    es.dirty = false;
    try {
        button->OnPointDown(es, 1, 1);
        ADD_FAILURE() << "the press played nothing";
    } catch (const ResourceNotFoundException& error) {
        EXPECT_STREQ(error.what(), "Resource CLICKSND not exist!");
    }
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(es.dirty);
    struct Case {
        const char* name;
        std::function<void()> run;
    } quiet[] = {
        {"release", [&] { button->OnPointUp(es, true); }},
        {"enter", [&] { button->OnMouseEnter(es); }},
        {"exit", [&] { button->OnMouseExit(es); }},
        {"focus", [&] { button->OnFocus(es, true); }},
        {"Enter key", [&] { button->OnKeyDown(es, VK_RETURN); }},
    };
    for (const Case& c : quiet) {
        EXPECT_NO_THROW(c.run()) << c.name;
    }

    // With the embedded sound the press starts it and returns at once.
    ResMgr::SetSource(nullptr);
    EXPECT_NO_THROW(button->OnPointDown(es, 1, 1));
    EXPECT_NO_THROW(button->OnPointUp(es, true));
    window->DestroyWindow();
}

// A button on a 400 x 200 window: its area spans (100, 60) to (400, 120); the
// image, left half (200, 100, 50) and right half (230, 240, 10), fills the
// area's first 120 pixels, and the label "WWWW" tinted (85, 65, 46) stands on a
// child area beside it, over nothing, so its glyphs show their own colour.
struct ButtonWindow {
    UniqueGpBitmap picture = TwoColourBitmap(100, 10, 0xFFC86432, 0xFFE6F00A);
    std::shared_ptr<TestWindow> window = TestWindow::Create(400, 200, L"SkarnButtonWin");
    RawImage* image = nullptr;
    Text* label = nullptr;
    LauncherBtn* button = nullptr;
    int clicks = 0;

    ButtonWindow() {
        RectangleArea* area = window->rootArea.NewChild(100, 60, 300, 60);
        RectangleArea* imageArea = area->NewChild(0, 0, 120, 60);
        image = imageArea->GetOrAddComponent<RawImage>();
        image->bitmap = picture.get();
        label = area->NewChild(130, 0, 170, 60)->GetOrAddComponent<Text>();
        label->SetText(L"WWWW");
        label->colorMatrix = ColorMatrixHelper::CreateColorMatrix(85, 65, 46, 1.0f);
        label->MatrixInvalid();
        button = area->GetOrAddComponent<LauncherBtn>();
        button->onClick = [this] { ++clicks; };
        window->ShowWindow();
        // The pointer starts well away from the window.
        RealInput::MoveTo(window->Handle(), -50, -50);
    }
    ~ButtonWindow() {
        if (::IsWindow(window->Handle())) {
            window->DestroyWindow();
        }
    }

    Color Left() { return PixelAt(*window, 120, 90); }
    Color Right() { return PixelAt(*window, 200, 90); }

    // Every fully opaque pixel of the label has the given colour; there is at least one.
    ::testing::AssertionResult LabelIs(Color expected) {
        int opaque = 0;
        for (int y = 60; y < 120; ++y) {
            for (int x = 230; x < 400; ++x) {
                const Color pixel = PixelAt(*window, x, y);
                if (pixel.A != 255) {
                    continue;
                }
                ++opaque;
                if (!Near(pixel, expected, 2)) {
                    return ::testing::AssertionFailure() << "label pixel " << x << "," << y << ": "
                                                         << Near(pixel, expected, 2).message();
                }
            }
        }
        if (opaque == 0) {
            return ::testing::AssertionFailure() << "no opaque label pixel";
        }
        return ::testing::AssertionSuccess();
    }
};

TEST(LauncherBtnRealInput, HoverPressAndAReleaseOutsideFollowTheRealPointer) {
    ButtonWindow b;
    const HWND hwnd = b.window->Handle();
    EXPECT_TRUE(Near(b.Left(), Color::FromArgb(255, 200, 100, 50)));
    EXPECT_TRUE(b.LabelIs(Color::FromArgb(255, 85, 65, 46)));

    RealInput::MoveTo(hwnd, 150, 90);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ASSERT_EQ(cursor.x, RealInput::ToScreen(hwnd, 150, 90).x) << "the pointer went where it was sent";
    ASSERT_TRUE(b.button->IsHover());
    // Brightened by 1.22, each channel clamped by the drawing library.
    EXPECT_TRUE(Near(b.Left(), Color::FromArgb(255, 244, 122, 61)));
    EXPECT_TRUE(Near(b.Right(), Color::FromArgb(255, 255, 255, 12)));
    EXPECT_TRUE(b.LabelIs(Color::FromArgb(255, 103, 79, 56)));

    RealInput::Press();
    EXPECT_TRUE(b.button->IsPressed());
    EXPECT_TRUE(Near(b.Left(), Color::FromArgb(255, 120, 60, 30)));
    EXPECT_TRUE(b.LabelIs(Color::FromArgb(255, 51, 39, 27)));

    // Dragged off while held: the captured pointer brings no exit.
    RealInput::MoveTo(hwnd, 20, 20);
    EXPECT_TRUE(b.button->IsPressed());
    RealInput::Release();
    EXPECT_EQ(b.clicks, 0);
    EXPECT_FALSE(b.button->IsPressed());
    EXPECT_FALSE(b.button->IsFocused());
    // Still hovered until the next move re-evaluates it.
    EXPECT_TRUE(Near(b.Left(), Color::FromArgb(255, 244, 122, 61)));
    RealInput::MoveTo(hwnd, 25, 25);
    EXPECT_FALSE(b.button->IsHover());
    EXPECT_TRUE(Near(b.Left(), Color::FromArgb(255, 200, 100, 50)));
    EXPECT_TRUE(b.LabelIs(Color::FromArgb(255, 85, 65, 46)));
    EXPECT_EQ(b.clicks, 0);
}

TEST(LauncherBtnRealInput, AClickAndEnterOrSpaceOnTheFocusedButtonEachRunTheActionOnce) {
    ButtonWindow b;
    const HWND hwnd = b.window->Handle();
    RealInput::Click(hwnd, 150, 90);
    EXPECT_EQ(b.clicks, 1);
    EXPECT_TRUE(b.button->IsFocused());
    // The label is part of the button: a click on it counts too.
    RealInput::Click(hwnd, 390, 115);
    EXPECT_EQ(b.clicks, 2);
    // Focused, the button keeps the hover look after the pointer leaves.
    RealInput::MoveTo(hwnd, 20, 20);
    EXPECT_FALSE(b.button->IsHover());
    EXPECT_TRUE(Near(b.Left(), Color::FromArgb(255, 244, 122, 61)));

    RealInput::Activate(hwnd);
    ASSERT_EQ(::GetFocus(), hwnd);
    RealInput::Key(VK_RETURN);
    EXPECT_EQ(b.clicks, 3);
    RealInput::Key(VK_SPACE);
    EXPECT_EQ(b.clicks, 4);
    RealInput::Key('A');
    EXPECT_EQ(b.clicks, 4);
    // A press on bare background takes the focus away: keys then click nothing.
    RealInput::Click(hwnd, 20, 20);
    EXPECT_FALSE(b.button->IsFocused());
    RealInput::Key(VK_RETURN);
    EXPECT_EQ(b.clicks, 4);
    EXPECT_TRUE(Near(b.Left(), Color::FromArgb(255, 200, 100, 50)));
}

TEST(LauncherBtnRealInput, ADisabledButtonLooksGreyStillClicksByMouseButNotByKey) {
    ButtonWindow b;
    const HWND hwnd = b.window->Handle();
    b.button->interactable = false;
    // The look changes at the next event, here the pointer's arrival.
    EXPECT_TRUE(Near(b.Left(), Color::FromArgb(255, 200, 100, 50)));
    RealInput::MoveTo(hwnd, 150, 90);
    const Color grey = b.Left();
    EXPECT_EQ(grey.A, 255);
    EXPECT_NEAR(grey.R, 117, 1); // (200 + 100 + 50) x 0.333333
    EXPECT_LE(std::abs(grey.R - grey.G), 1);
    EXPECT_LE(std::abs(grey.G - grey.B), 1);
    EXPECT_TRUE(b.LabelIs(Color::FromArgb(255, 84, 64, 45)));

    RealInput::Press();
    RealInput::Release();
    EXPECT_EQ(b.clicks, 1);
    RealInput::Activate(hwnd);
    RealInput::Key(VK_RETURN);
    RealInput::Key(VK_SPACE);
    EXPECT_EQ(b.clicks, 1);
}

TEST(ToggleRealInput, ClicksSwapTheShownBitmapAndSettingTheValueTellsNobody) {
    auto window = TestWindow::Create(200, 100, L"SkarnToggleWin");
    UniqueGpBitmap off = TwoColourBitmap(10, 10, 0xFFFF0000, 0xFFFF0000);
    UniqueGpBitmap on = TwoColourBitmap(10, 10, 0xFF0000FF, 0xFF0000FF);
    RectangleArea* area = window->rootArea.NewChild(50, 30, 44, 40);
    Toggle* toggle = area->GetOrAddComponent<Toggle>();
    toggle->image = area->GetOrAddComponent<RawImage>();
    toggle->offBitmap = off.get();
    toggle->onBitmap = on.get();
    toggle->SetIsOn(false);
    std::vector<bool> told;
    toggle->onValueChanged = [&](bool value) { told.push_back(value); };
    window->ShowWindow();
    const HWND hwnd = window->Handle();
    EXPECT_TRUE(Near(PixelAt(*window, 60, 40), Color::FromArgb(255, 255, 0, 0)));

    RealInput::Click(hwnd, 60, 40);
    EXPECT_EQ(told, (std::vector<bool>{true}));
    EXPECT_EQ(toggle->image->bitmap, on.get());
    // Hovered and focused: the blue is brightened, red and green stay 0.
    const Color shown = PixelAt(*window, 60, 40);
    EXPECT_EQ(shown.R, 0);
    EXPECT_EQ(shown.B, 255);
    RealInput::Click(hwnd, 60, 40);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_EQ(toggle->image->bitmap, off.get());
    EXPECT_GT(PixelAt(*window, 60, 40).R, 250);

    toggle->SetIsOn(true);
    EXPECT_EQ(toggle->image->bitmap, on.get());
    EXPECT_EQ(told.size(), 2u);
    window->DestroyWindow();
}

} // namespace
