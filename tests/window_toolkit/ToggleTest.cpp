/*
 * Tests drive a Toggle through a real EventSystem rooted at a 200 x 100 area, whose press and
 * release at (20, 20) fall on the toggle's child area. Each value the toggle reports is appended
 * to told, so each test checks both the state and the exact sequence of notifications.
 */
#include "Toggle.h"

#include <gtest/gtest.h>

#include <vector>

#include "EventSystem.h"
#include "RectangleArea.h"

using namespace TavlenLauncher;
using TavlenLauncher::UI::Toggle;

namespace {

struct Scene {
    RectangleArea root;
    EventSystem events{nullptr, root};
    Toggle* toggle = nullptr;
    std::vector<bool> told;

    Scene() {
        root.SetPivot({0, 0});
        root.SetSizeDelta({200, 100});
        toggle = root.NewChild(10, 10, 44, 40)->GetOrAddComponent<Toggle>();
        // The callback captures this, so a Scene must stay where it was built: a copy would keep
        // pushing into the original's told.
        toggle->onValueChanged = [this](bool value) { told.push_back(value); };
    }
    void Click() {
        events.MouseDown(20, 20);
        events.MouseUp(20, 20);
    }
};

TEST(Toggle, EachClickFlipsTheValueAndTellsTheNewOne) {
    Scene s;
    EXPECT_FALSE(s.toggle->IsOn());
    s.Click();
    EXPECT_TRUE(s.toggle->IsOn());
    s.Click();
    EXPECT_FALSE(s.toggle->IsOn());
    // Focused by the clicks: Enter and Space flip it too.
    EXPECT_TRUE(s.events.OnKeyDown(32));
    EXPECT_TRUE(s.events.OnKeyDown(13));
    EXPECT_EQ(s.told, (std::vector<bool>{true, false, true, false}));
    // Disabled for the keyboard only: a mouse click still flips.
    s.toggle->interactable = false;
    // OnKeyDown still returns true here, yet told gains only the following click's false, so the
    // key flips nothing.
    EXPECT_TRUE(s.events.OnKeyDown(13));
    s.Click();
    EXPECT_EQ(s.told, (std::vector<bool>{true, false, true, false, true}));
}

TEST(Toggle, SettingTheValueTellsNobodyAndAMissingCallbackIsNoError) {
    Scene s;
    s.toggle->SetIsOn(true);
    EXPECT_TRUE(s.toggle->IsOn());
    s.toggle->SetIsOn(true);
    EXPECT_TRUE(s.told.empty());
    s.Click();
    EXPECT_EQ(s.told, (std::vector<bool>{false}));

    s.toggle->onValueChanged = nullptr;
    s.Click();
    EXPECT_TRUE(s.toggle->IsOn());
    EXPECT_EQ(s.told.size(), 1u);
}

} // namespace
