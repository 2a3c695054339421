/*
 * Checks LauncherBtn's looks and clicks against a real RectangleArea tree and EventSystem that
 * have no screen. Each case builds a fresh Scene, so the button starts unpressed, unhovered and
 * unfocused. Events reach the button in one of two ways: its handlers are called directly, or
 * EventSystem's MouseMove, MouseDown, MouseUp and OnKeyDown route them by point or by focus. The
 * checks read which state matrix reached the graphics on the button's area and on its child,
 * whether the window's dirty flag was raised, and how many times each onClick ran.
 */
#include "LauncherBtn.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ColorMatrixHelper.h"
#include "EventSystem.h"
#include "Graphic.h"
#include "RectangleArea.h"

using namespace TavlenLauncher;
using TavlenLauncher::UI::LauncherBtn;

namespace {

// A drawable that keeps the state matrix it was last handed.
class LookProbe : public Graphic {
public:
    // Counts MatrixInvalid calls, so a test can tell that the button pushed a matrix to this
    // graphic and did not just leave a matching value in controlMatrix.
    int invalidations = 0;
    void MatrixInvalid() override { ++invalidations; }
    void Draw(Graphics&) override {}
};

// The least a concrete BaseButton needs: a click that counts.
class PlainButton : public BaseButton {
public:
    int clicks = 0;
    void DoClick() override { ++clicks; }
};

// A window without a screen: a 400 x 300 root, a 120 x 44 button at (100, 100)
// whose image sits on the button's own area and whose label on a stretched child,
// and a second button at (300, 100).
struct Scene {
    RectangleArea root;
    // root is declared first, so it is already constructed when events is built from it;
    // reordering these members would hand EventSystem an unbuilt area.
    EventSystem events{nullptr, root};
    RectangleArea* buttonArea = nullptr;
    LookProbe* image = nullptr;
    LookProbe* label = nullptr;
    LauncherBtn* button = nullptr;
    LauncherBtn* other = nullptr;
    int clicks = 0;
    int otherClicks = 0;

    Scene() {
        root.SetPivot({0, 0});
        root.SetSizeDelta({400, 300});
        // The pixel form of NewChild is relative to root's top-left, so the button covers x
        // 100..219 and y 100..143; the click cases rely on (219, 143) being inside and (220, 144)
        // being outside.
        buttonArea = root.NewChild(100, 100, 120, 44);
        image = buttonArea->GetOrAddComponent<LookProbe>();
        // The label sits on a stretched child with the button's own rect, so the tests also see
        // whether a look reaches graphics below the button's area.
        label = buttonArea->NewChild(AnchorPresets::StretchAll)->GetOrAddComponent<LookProbe>();
        button = buttonArea->GetOrAddComponent<LauncherBtn>();
        // The lambda captures this, so a Scene must stay where it was built; a copy would still
        // count clicks in the original.
        button->onClick = [this] { ++clicks; };
        // Spans x 300..359, away from the first button; it serves as a foreign press or release
        // target and as the second tab stop.
        other = root.NewChild(300, 100, 60, 44)->GetOrAddComponent<LauncherBtn>();
        other->onClick = [this] { ++otherClicks; };
    }
};

// Gives the exact IEEE bit pattern, so EXPECT_EQ fails on any difference in the last place and
// also tells 0.0f from -0.0f, which == treats as equal.
std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// The expected matrix as bit patterns: identity, with the given block overwritten.
using BitMatrix = std::array<std::array<std::uint32_t, 5>, 5>;

// Fills the upper-left 3 x 3 block with diagonal on its diagonal and offDiagonalInBlock elsewhere,
// and leaves the rest as identity; for example, IdentityWith(d, o) has m[0][0] = d, m[1][0] = o,
// m[3][3] = 1.0f and m[4][0] = 0.
BitMatrix IdentityWith(std::uint32_t diagonal, std::uint32_t offDiagonalInBlock) {
    BitMatrix bits{};
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const bool inBlock = i < 3 && j < 3;
            if (inBlock) {
                bits[i][j] = i == j ? diagonal : offDiagonalInBlock;
            } else {
                bits[i][j] = i == j ? Bits(1.0f) : 0u;
            }
        }
    }
    return bits;
}

TEST(LauncherBtnMatrices, StateMatricesCarryTheExactSinglePrecisionConstants) {
    // PlainButton exposes BaseButton's defaults, which must stay identity, so that only
    // LauncherBtn changes them.
    PlainButton plain;
    LauncherBtn button;
    const BitMatrix identity = IdentityWith(Bits(1.0f), 0u);
    struct Case {
        const char* name;
        // Binds to members of plain and button, which outlive the loop that reads the cases.
        const ColorMatrix& matrix;
        BitMatrix expected;
    } cases[] = {
        {"BaseButton pressed", plain.pressedMatrix, identity},
        {"BaseButton disabled", plain.disabledMatrix, identity},
        {"hover 1.22", button.hoverMatrix, IdentityWith(0x3F9C28F6u, 0u)},
        {"pressed 0.6", button.pressedMatrix, IdentityWith(0x3F19999Au, 0u)},
        {"disabled grey 0.333333", button.disabledMatrix, IdentityWith(0x3EAAAA9Fu, 0x3EAAAA9Fu)},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 5; ++j) {
                EXPECT_EQ(Bits(c.matrix.m[i][j]), c.expected[i][j]) << c.name << " [" << i << "][" << j << "]";
            }
        }
    }
    // A fresh button must be interactable, a tab stop and in no state, or the look tests below
    // would start from a different look.
    EXPECT_TRUE(button.interactable);
    EXPECT_TRUE(button.tabStop);
    EXPECT_FALSE(button.IsPressed() || button.IsHover() || button.IsFocused());
}

// One value per look, in the order of priority the next test checks; Normal has no matrix of its
// own.
enum class Look { Normal, Hover, Pressed, Disabled };

const char* Name(Look look) {
    switch (look) {
    case Look::Normal: return "normal";
    case Look::Hover: return "hover";
    case Look::Pressed: return "pressed";
    case Look::Disabled: return "disabled";
    }
    return "?";
}

ColorMatrix MatrixOf(const LauncherBtn& button, Look look) {
    switch (look) {
    case Look::Hover: return button.hoverMatrix;
    case Look::Pressed: return button.pressedMatrix;
    case Look::Disabled: return button.disabledMatrix;
    case Look::Normal: break;
    }
    // Normal maps to identity because the button keeps no normal matrix.
    return ColorMatrixHelper::Identity();
}

TEST(LauncherBtnLooks, DisabledBeatsPressedBeatsHoverOrFocusBeatsNormal) {
    // Walks all 16 mixes of four flags: bit 0 interactable, bit 1 pressed, bit 2 hover, bit 3
    // focused. For example, bits 6 is pressed and hovered but not interactable, so Disabled; bits
    // 7 adds interactable and gives Pressed.
    for (int bits = 0; bits < 16; ++bits) {
        const bool interactable = (bits & 1) != 0;
        const bool pressed = (bits & 2) != 0;
        const bool hover = (bits & 4) != 0;
        const bool focused = (bits & 8) != 0;
        const Look expected = !interactable ? Look::Disabled
                              : pressed     ? Look::Pressed
                              : hover || focused ? Look::Hover
                                                 : Look::Normal;
        Scene s;
        // Set before any event, so every look recomputed below already sees it.
        s.button->interactable = interactable;
        if (hover) {
            s.button->OnMouseEnter(s.events);
        }
        if (pressed) {
            // (110, 110) is inside the button, so the direct press lands on it.
            s.button->OnPointDown(s.events, 110, 110);
        }
        // Always last: a focus event re-applies the look whatever the rest is.
        s.button->OnFocus(s.events, focused);
        const ColorMatrix want = MatrixOf(*s.button, expected);
        const std::string label = std::string("interactable ") + (interactable ? "1" : "0") + " pressed " +
                                  (pressed ? "1" : "0") + " hover " + (hover ? "1" : "0") + " focused " +
                                  (focused ? "1" : "0") + " -> " + Name(expected);
        EXPECT_EQ(s.button->GetControlMatrix(), want) << label;
        EXPECT_EQ(s.image->controlMatrix, want) << label;
        EXPECT_EQ(s.label->controlMatrix, want) << label;
        // A positive count shows that the look was pushed down to the child area's graphic, not
        // only stored on the button.
        EXPECT_GT(s.label->invalidations, 0) << label;
    }
}

TEST(LauncherBtnLooks, LabelTintThroughEachStateMatrix) {
    // White goes through the state matrix first, then the label's own tint.
    LauncherBtn button;
    // Normal passes white through identity, so the tint alone must give 85, 65, 46. The other rows
    // scale it, with the fraction dropped: pressed 0.6 × 46 = 27.6 is expected as 27, and hover
    // 1.22 × 85 = 103.7 is expected as 103.
    const ColorMatrix tint = ColorMatrixHelper::CreateColorMatrix(85, 65, 46, 1.0f);
    struct Case {
        Look look;
        Color expected;
    } cases[] = {
        {Look::Normal, Color::FromArgb(255, 85, 65, 46)},
        {Look::Hover, Color::FromArgb(255, 103, 79, 56)},
        {Look::Pressed, Color::FromArgb(255, 51, 39, 27)},
        {Look::Disabled, Color::FromArgb(255, 84, 64, 45)},
    };
    for (const Case& c : cases) {
        const std::array<ColorMatrix, 2> chain{MatrixOf(button, c.look), tint};
        const Color drawn = ColorMatrixHelper::ApplyColorMatrixDirectly(Color::FromArgb(0xFFFFFFFFu), chain);
        EXPECT_EQ(drawn, c.expected) << Name(c.look);
    }
}

TEST(LauncherBtnLooks, AStateChangeAloneShowsOnlyAtTheNextEventAndInactiveAreasKeepTheirLook) {
    Scene s;
    // Both extra areas stretch over the button's area; nested sits two levels down, to show that
    // the look reaches past direct children.
    RectangleArea* hidden = s.buttonArea->NewChild(AnchorPresets::StretchAll);
    LookProbe* hiddenImage = hidden->GetOrAddComponent<LookProbe>();
    RectangleArea* nested = s.buttonArea->NewChild(AnchorPresets::StretchAll)->NewChild(AnchorPresets::StretchAll);
    LookProbe* nestedImage = nested->GetOrAddComponent<LookProbe>();
    s.button->OnMouseEnter(s.events);
    EXPECT_EQ(hiddenImage->controlMatrix, s.button->hoverMatrix);
    // Deactivated after it took the hover look, so that later pushes that skip it leave the hover
    // look visible there.
    hidden->SetActive(false);
    s.button->interactable = false;
    EXPECT_EQ(s.image->controlMatrix, s.button->hoverMatrix) << "interactable alone changes no look";
    // The exit is the next event that recomputes the look; because interactable is now false, it
    // yields disabled.
    s.button->OnMouseExit(s.events);
    EXPECT_EQ(s.image->controlMatrix, s.button->disabledMatrix);
    EXPECT_EQ(nestedImage->controlMatrix, s.button->disabledMatrix);
    EXPECT_EQ(hiddenImage->controlMatrix, s.button->hoverMatrix) << "below an inactive area: the old look";
}

TEST(LauncherBtnLooks, EveryPointerAndFocusEventMarksTheWindowDirtyButAClickAloneDoesNot) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> run;
        bool dirty;
    } cases[] = {
        {"press", [](Scene& s) { s.button->OnPointDown(s.events, 0, 0); }, true},
        {"release", [](Scene& s) { s.button->OnPointUp(s.events, false); }, true},
        {"enter", [](Scene& s) { s.button->OnMouseEnter(s.events); }, true},
        {"exit", [](Scene& s) { s.button->OnMouseExit(s.events); }, true},
        {"focus", [](Scene& s) { s.button->OnFocus(s.events, true); }, true},
        {"blur", [](Scene& s) { s.button->OnFocus(s.events, false); }, true},
        {"move", [](Scene& s) { s.button->OnMouseMove(s.events, 110, 110); }, false},
        {"character", [](Scene& s) { s.button->OnChar(s.events, 'a'); }, false},
        {"Enter key", [](Scene& s) { s.button->OnKeyDown(s.events, 13); }, false},
        {"DoClick", [](Scene& s) { s.button->DoClick(); }, false},
    };
    for (const Case& c : cases) {
        Scene s;
        // Cleared after the Scene is built, so only the case's own call can raise the flag.
        s.events.dirty = false;
        c.run(s);
        EXPECT_EQ(s.events.dirty.load(), c.dirty) << c.name;
    }
}

// One pointer event in root coordinates, fed to EventSystem so that it does the hit-testing.
struct Step {
    enum Kind { Move, Down, Up } kind;
    int x;
    int y;
};

TEST(LauncherBtnClicks, OnlyAPressAndAReleaseInsideTheButtonClickIt) {
    struct Case {
        const char* name;
        bool interactable;
        std::vector<Step> steps;
        int clicks;
        int otherClicks;
        bool focused;
        Look look;
    } cases[] = {
        {"press and release inside", true,
         {{Step::Move, 110, 110}, {Step::Down, 110, 110}, {Step::Up, 219, 143}}, 1, 0, true, Look::Hover},
        {"a click keeps the hover look as focus after the pointer leaves", true,
         {{Step::Move, 110, 110}, {Step::Down, 110, 110}, {Step::Up, 110, 110}, {Step::Move, 10, 10}}, 1, 0, true,
         Look::Hover},
        {"press, leave, release outside: no click, still hovered until the next move", true,
         {{Step::Move, 110, 110}, {Step::Down, 110, 110}, {Step::Move, 10, 10}, {Step::Up, 10, 10}}, 0, 0, false,
         Look::Hover},
        {"press, leave, release outside, move: no click, normal look", true,
         {{Step::Move, 110, 110}, {Step::Down, 110, 110}, {Step::Up, 220, 144}, {Step::Move, 10, 10}}, 0, 0, false,
         Look::Normal},
        {"press here, release on the other button", true,
         {{Step::Down, 110, 110}, {Step::Move, 310, 110}, {Step::Up, 310, 110}}, 0, 0, false, Look::Normal},
        {"released on the other button's press does not click this one", true,
         {{Step::Down, 310, 110}, {Step::Up, 110, 110}}, 0, 0, false, Look::Normal},
        {"not interactable: the mouse still clicks", false,
         {{Step::Move, 110, 110}, {Step::Down, 110, 110}, {Step::Up, 110, 110}}, 1, 0, true, Look::Disabled},
        {"two clicks", true,
         {{Step::Down, 110, 110}, {Step::Up, 110, 110}, {Step::Down, 111, 111}, {Step::Up, 111, 111}}, 2, 0, true,
         Look::Hover},
    };
    for (const Case& c : cases) {
        Scene s;
        s.button->interactable = c.interactable;
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::Move: s.events.MouseMove(step.x, step.y); break;
            case Step::Down: s.events.MouseDown(step.x, step.y); break;
            case Step::Up: s.events.MouseUp(step.x, step.y); break;
            }
        }
        EXPECT_EQ(s.clicks, c.clicks) << c.name;
        EXPECT_EQ(s.otherClicks, c.otherClicks) << c.name;
        EXPECT_EQ(s.button->IsFocused(), c.focused) << c.name;
        // Every sequence ends with a release, so no press may survive it.
        EXPECT_FALSE(s.button->IsPressed()) << c.name;
        EXPECT_EQ(s.image->controlMatrix, MatrixOf(*s.button, c.look)) << c.name << ": " << Name(c.look);
    }
}

TEST(LauncherBtnClicks, AReleaseWithoutItsPressClicksNothing) {
    Scene s;
    // The window lost activation during the press: the press ends outside.
    s.events.MouseDown(110, 110);
    // Losing window focus mid-press ends the press, so the release that follows finds nothing to
    // complete.
    s.events.LoseFocus();
    s.events.MouseUp(110, 110);
    // A stray release inside, with no press under way.
    s.button->OnPointUp(s.events, true);
    EXPECT_EQ(s.clicks, 0);
    // Identity shows that the pressed look was undone and that no hover was set.
    EXPECT_EQ(s.image->controlMatrix, ColorMatrixHelper::Identity());
}

TEST(LauncherBtnClicks, EnterAndSpaceClickAFocusedButtonOnceAndCountAsHandled) {
    struct Case {
        int vk;
        bool interactable;
        bool handled;
        int clicks;
    } cases[] = {
        {13, true, true, 1},   {32, true, true, 1},   {'A', true, false, 0}, {27, true, false, 0},
        {13, false, true, 0},  {32, false, true, 0},  {'A', false, false, 0},
    };
    for (const Case& c : cases) {
        Scene s;
        s.button->interactable = c.interactable;
        // Gives the button keyboard focus, so OnKeyDown routes the key to it.
        s.events.EnsureFocusOn(s.button);
        EXPECT_EQ(s.events.OnKeyDown(c.vk), c.handled) << c.vk << " interactable " << c.interactable;
        EXPECT_EQ(s.clicks, c.clicks) << c.vk << " interactable " << c.interactable;
    }
    // Tab moves focus between the two buttons; it never clicks.
    Scene s;
    s.events.EnsureFocusOn(s.button);
    EXPECT_TRUE(s.events.OnKeyDown(9));
    EXPECT_EQ(s.events.Focused(), static_cast<IFocusable*>(s.other));
    EXPECT_EQ(s.clicks + s.otherClicks, 0);
    // With other no longer a tab stop, cycling from it has only the first button left to land on.
    s.other->tabStop = false;
    s.events.CycleFocus(false);
    EXPECT_EQ(s.events.Focused(), static_cast<IFocusable*>(s.button)) << "not a tab stop: skipped";
}

TEST(LauncherBtnClicks, AButtonWithoutAnActionClicksIntoNothing) {
    Scene s;
    // A null action must be skipped: the mouse and both keys still go through, report handled and
    // leave focus on the button.
    s.button->onClick = nullptr;
    s.events.MouseDown(110, 110);
    s.events.MouseUp(110, 110);
    EXPECT_TRUE(s.events.OnKeyDown(13));
    EXPECT_TRUE(s.events.OnKeyDown(32));
    EXPECT_EQ(s.clicks, 0);
    EXPECT_TRUE(s.button->IsFocused());
}

} // namespace
