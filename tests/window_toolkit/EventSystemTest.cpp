/*
 * Tests EventSystem's hit testing, pointer routing, focus and keyboard handling on a tree of
 * RectangleArea children under a 400 by 300 root. Probe implements IPoniterMove and IFocusable and
 * appends each call it receives, prefixed with its name, to a shared Log; PressOnly only hears
 * presses and releases. Window owns the root, an EventSystem built on it and the log. Tests drive
 * mouse, key and focus calls in sequence, then compare the drained log with the exact order of
 * calls expected and check which component is hovered, pressed or focused.
 */
#include "EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RectangleArea.h"

using namespace TavlenLauncher;

namespace {

using Log = std::vector<std::string>;

// A plain focusable, hoverable component that records every call it receives.
class Probe : public Component, public IPoniterMove, public IFocusable {
public:
    // log must be set before any event arrives, because Record writes through it without a null
    // check.
    void Setup(std::string probeName, Log* probeLog, bool probeTabStop = true) {
        name = std::move(probeName);
        log = probeLog;
        tabStop = probeTabStop;
    }
    void OnMouseEnter(EventSystem&) override { Record("enter"); }
    void OnMouseExit(EventSystem&) override { Record("exit"); }
    void OnMouseMove(EventSystem&, int x, int y) override {
        Record("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnPointDown(EventSystem&, int, int) override { Record("down"); }
    void OnPointUp(EventSystem&, bool inside) override { Record(inside ? "up in" : "up out"); }
    bool TabStop() const override { return tabStop; }
    void OnFocus(EventSystem&, bool focused) override { Record(focused ? "focus" : "blur"); }
    void OnChar(EventSystem&, int) override {}
    // Enter (13) is reported as handled and every other key as not, so tests can see
    // EventSystem::OnKeyDown pass the answer back.
    bool OnKeyDown(EventSystem&, int vk) override {
        Record("key " + std::to_string(vk));
        return vk == 13;
    }

private:
    void Record(const std::string& what) { log->push_back(name + " " + what); }
    std::string name;
    Log* log = nullptr;
    bool tabStop = true;
};

// A component that is only pressable, like a plain button.
class PressOnly : public Component, public IPointerClick {
public:
    Log* log = nullptr;
    void OnPointDown(EventSystem&, int, int) override { log->push_back("plain down"); }
    void OnPointUp(EventSystem&, bool inside) override { log->push_back(inside ? "plain up in" : "plain up out"); }
};

// events is declared after root, and members are built in declaration order, so root already
// exists when the EventSystem takes it.
struct Window {
    RectangleArea root;
    EventSystem events{nullptr, root};
    Log log;
    // A pivot at the top-left and a 400 by 300 size give the window the extent the tests rely on,
    // such as 300, 200 being bare background.
    Window() { root.SetPivot({0, 0}); root.SetSizeDelta({400, 300}); }

    Probe* AddProbe(RectangleArea* area, const std::string& name, bool tabStop = true) {
        Probe* probe = area->GetOrAddComponent<Probe>();
        probe->Setup(name, &log, tabStop);
        return probe;
    }
    // Swapping the log out leaves it empty, so each comparison sees only the calls made since the
    // last Take.
    Log Take() {
        Log taken;
        taken.swap(log);
        return taken;
    }
};

TEST(EventSystemHitTest, LastAddedOverlappingSiblingWinsAndInactiveIsSkipped) {
    Window w;
    RectangleArea* first = w.root.NewChild(10, 10, 100, 100);
    RectangleArea* second = w.root.NewChild(50, 50, 100, 100);
    // hiddenTop covers the whole window and is added last, so it would win every hit if inactive
    // areas were not skipped.
    RectangleArea* hiddenTop = w.root.NewChild(0, 0, 400, 300);
    hiddenTop->SetActive(false);
    struct Case {
        int x, y;
        RectangleArea* expected;
    } cases[] = {
        {60, 60, second},    // overlap: later sibling
        {20, 20, first},
        {149, 149, second},  // last pixel inside
        {150, 150, &w.root}, // right/bottom edges are outside
        {5, 5, &w.root},
        {-5, 1000, &w.root}, // outside the window during a drag
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w.events.GetTargetArea(c.x, c.y), c.expected) << c.x << "," << c.y;
    }
}

TEST(EventSystemHitTest, NeverBacktracksIntoAnEarlierSibling) {
    Window w;
    RectangleArea* early = w.root.NewChild(0, 0, 200, 200);
    RectangleArea* deep = early->NewChild(0, 0, 50, 50);
    RectangleArea* late = w.root.NewChild(0, 0, 100, 100);
    late->NewChild(80, 80, 10, 10);
    // late, added after early, contains 10, 10. The search stays in late even though none of
    // late's children is at that point and early has a deeper child there.
    EXPECT_EQ(w.events.GetTargetArea(10, 10), late);
    EXPECT_EQ(w.events.GetTargetArea(150, 150), early);
    late->SetActive(false);
    // With late inactive, the search can descend through early down to deep.
    EXPECT_EQ(w.events.GetTargetArea(10, 10), deep);
    // A zero-sized area contains nothing.
    RectangleArea* empty = w.root.NewChild(AnchorPresets::MiddleCenter);
    EXPECT_EQ(w.events.GetTargetArea(empty->Rect().X, empty->Rect().Y), &w.root);
}

TEST(EventSystemPointer, HoverFollowsTheNearestMovableAncestor) {
    Window w;
    RectangleArea* button = w.root.NewChild(0, 0, 100, 100);
    w.AddProbe(button, "A");
    RectangleArea* label = button->NewChild(10, 10, 20, 20); // no component: the button's probe is found
    (void)label;
    // The first move into A's area gives enter before move, the second gives only move, and the
    // move out gives exit with no move.
    w.events.MouseMove(15, 15);
    w.events.MouseMove(16, 16);
    w.events.MouseMove(200, 200);
    EXPECT_EQ(w.Take(), (Log{"A enter", "A move 15,15", "A move 16,16", "A exit"}));
    EXPECT_EQ(w.events.Hovered(), nullptr);
}

TEST(EventSystemPointer, DragOffKeepsDeliveringMovesAndReleaseOutsideDoesNotFocus) {
    Window w;
    w.AddProbe(w.root.NewChild(0, 0, 100, 100), "A");
    w.events.MouseMove(10, 10);
    w.events.MouseDown(10, 10);
    // While the button is pressed, the move outside still reaches A and no exit is sent. The
    // release outside reports up out and gives no focus; exit comes only after the release.
    w.events.MouseMove(300, 300);
    w.events.MouseUp(300, 300);
    w.events.MouseMove(301, 301);
    EXPECT_EQ(w.Take(), (Log{"A enter", "A move 10,10", "A down", "A move 300,300", "A up out", "A exit"}));
    EXPECT_EQ(w.events.Focused(), nullptr);
}

TEST(EventSystemPointer, ClickFocusesEvenWithoutTabStopAndBackgroundPressBlurs) {
    Window w;
    Probe* closeButton = w.AddProbe(w.root.NewChild(0, 0, 20, 20), "Close", false);
    w.AddProbe(w.root.NewChild(100, 100, 50, 20), "Field");
    // No MouseMove came first, so the log has no enter for Close: the press alone does not start
    // hover.
    w.events.MouseDown(5, 5);
    w.events.MouseUp(6, 6);
    EXPECT_EQ(w.events.Focused(), static_cast<IFocusable*>(closeButton));
    // Tab starts from the first tab stop: the focused component is not in the list.
    w.events.CycleFocus(false);
    // After CycleFocus moved focus to Field, a press and release on bare background blur Field and
    // leave nothing focused.
    w.events.MouseDown(300, 200); // bare background
    w.events.MouseUp(300, 200);
    EXPECT_EQ(w.Take(), (Log{"Close down", "Close up in", "Close focus", "Close blur", "Field focus", "Field blur"}));
    EXPECT_EQ(w.events.Focused(), nullptr);
}

TEST(EventSystemPointer, PressOnAnotherComponentBlursBeforeItHearsOfThePress) {
    Window w;
    w.AddProbe(w.root.NewChild(0, 0, 20, 20), "A");
    PressOnly* plain = w.root.NewChild(50, 0, 20, 20)->GetOrAddComponent<PressOnly>();
    plain->log = &w.log;
    w.events.MouseDown(1, 1);
    w.events.MouseUp(1, 1);
    // A keeps focus after the first click. The press on plain blurs A before plain hears its down,
    // as the expected log order shows.
    w.events.MouseDown(55, 5);
    w.events.MouseUp(55, 5); // inside, but not focusable: focus stays empty
    EXPECT_EQ(w.Take(), (Log{"A down", "A up in", "A focus", "A blur", "plain down", "plain up in"}));
    EXPECT_EQ(w.events.Focused(), nullptr);
}

TEST(EventSystemPointer, ReleaseInsideIsJudgedByTheComponentsOwnArea) {
    Window w;
    RectangleArea* buttonArea = w.root.NewChild(0, 0, 100, 100);
    w.AddProbe(buttonArea, "A");
    RectangleArea* cover = w.root.NewChild(50, 50, 100, 100); // on top, no component
    (void)cover;
    w.events.MouseDown(10, 10);
    w.events.MouseUp(60, 60); // hit test finds the cover, but the point is inside A's area
    // Focus follows the release inside, so it is logged last.
    EXPECT_EQ(w.Take(), (Log{"A down", "A up in", "A focus"}));
}

TEST(EventSystemPointer, DeactivationReleasesThenBlursThenLeaves) {
    Window w;
    w.AddProbe(w.root.NewChild(0, 0, 100, 100), "A");
    w.events.MouseDown(1, 1);
    w.events.MouseUp(1, 1);
    w.events.MouseMove(2, 2);
    w.events.MouseDown(3, 3);
    w.Take();
    // With A hovered, focused and pressed, LoseFocus ends the press first, then the focus, then
    // the hover, and clears all three.
    w.events.LoseFocus();
    EXPECT_EQ(w.Take(), (Log{"A up out", "A blur", "A exit"}));
    EXPECT_EQ(w.events.Pressed(), nullptr);
    EXPECT_EQ(w.events.Focused(), nullptr);
    EXPECT_EQ(w.events.Hovered(), nullptr);
    w.events.MouseUp(3, 3); // nothing pressed any more
    EXPECT_TRUE(w.Take().empty());
}

TEST(EventSystemPointer, EnterNcLeavesTheHoveredComponent) {
    Window w;
    w.AddProbe(w.root.NewChild(0, 0, 100, 100), "A");
    w.events.MouseMove(1, 1);
    w.events.EnterNC();
    // The second EnterNC finds nothing hovered and logs nothing.
    w.events.EnterNC();
    EXPECT_EQ(w.Take(), (Log{"A enter", "A move 1,1", "A exit"}));
}

struct TabCase {
    std::string name;
    struct Stop {
        std::string name;
        // Each stop is a 30-wide area at x, y with height h.
        int x, y, h;
    };
    std::vector<Stop> stops;
    // The names in the order repeated Tab presses must visit them, starting from no focus.
    std::vector<std::string> forwardOrder;
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class TabOrderTest : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabOrderTest, TabVisitsRowsThenColumnsAndWraps) {
    const auto& order = GetParam().forwardOrder;
    Window again;
    for (const auto& stop : GetParam().stops) {
        again.AddProbe(again.root.NewChild(stop.x, stop.y, 30, stop.h), stop.name);
    }
    std::vector<std::string> forward;
    // The loop presses Tab order.size() + 1 times, so the last press must wrap to the first stop.
    // back() is the focus entry, because the blur of the previous stop is logged before it.
    for (std::size_t i = 0; i < order.size() + 1; ++i) {
        again.events.CycleFocus(false);
        forward.push_back(again.Take().back());
    }
    std::vector<std::string> expected;
    for (const auto& name : order) {
        expected.push_back(name + " focus");
    }
    expected.push_back(order.front() + " focus"); // wraps around
    EXPECT_EQ(forward, expected);

    // A fresh window, so Shift+Tab starts with nothing focused.
    Window back;
    for (const auto& stop : GetParam().stops) {
        back.AddProbe(back.root.NewChild(stop.x, stop.y, 30, stop.h), stop.name);
    }
    back.events.CycleFocus(true);
    EXPECT_EQ(back.Take().back(), order.back() + " focus"); // Shift+Tab from nothing goes to the last
}

// In AddedOrderDoesNotMatter, the stops sorted by top are right (0 to 20), left (top 5, middle 15)
// and low (top 200, middle 210). Left's middle lies above right's bottom, so the two share a row
// and are ordered by x: left at 0 before right at 300. Low starts the next row.
INSTANTIATE_TEST_SUITE_P(
    Rows, TabOrderTest,
    ::testing::Values(
        // B's middle (110 + 10) is above A's bottom 140: same row; C's middle 125 + 15 = 140 is not.
        TabCase{"MiddleAgainstRowBottom", {{"A", 50, 100, 40}, {"B", 10, 110, 20}, {"C", 0, 125, 30}}, {"B", "A", "C"}},
        // A tall first stop stretches the row: the bottom is the largest, not the last.
        TabCase{"RowBottomIsTheMaximum", {{"A", 0, 0, 100}, {"B", 40, 10, 10}, {"C", 20, 60, 30}, {"D", 5, 120, 10}},
                {"A", "C", "B", "D"}},
        TabCase{"AddedOrderDoesNotMatter", {{"low", 0, 200, 20}, {"right", 300, 0, 20}, {"left", 0, 5, 20}},
                {"left", "right", "low"}}),
    [](const auto& info) { return info.param.name; });

TEST(EventSystemKeys, TabSkipsNonStopsAndInactiveAndMarksDirtyOnlyOnChange) {
    Window w;
    w.AddProbe(w.root.NewChild(0, 0, 10, 10), "closeButton", false);
    RectangleArea* hidden = w.root.NewChild(0, 50, 10, 10);
    w.AddProbe(hidden, "hidden");
    hidden->SetActive(false);
    w.AddProbe(w.root.NewChild(0, 100, 10, 10), "only");
    // closeButton is not a tab stop and hidden is inactive, so only can take focus by Tab.
    w.events.dirty = false;
    EXPECT_TRUE(w.events.OnKeyDown(9));
    EXPECT_TRUE(w.events.dirty);
    EXPECT_EQ(w.Take(), (Log{"only focus"}));
    w.events.dirty = false;
    // A second Tab lands on the component already focused: no blur, no focus and no dirty mark,
    // yet the key still counts as handled.
    EXPECT_TRUE(w.events.OnKeyDown(9));
    EXPECT_FALSE(w.events.dirty);
    EXPECT_TRUE(w.Take().empty());
}

TEST(EventSystemKeys, TabWithoutStopsDoesNothingAndOtherKeysGoToFocus) {
    Window w;
    w.events.dirty = false;
    // With no tab stops, Tab is still handled but changes nothing.
    EXPECT_TRUE(w.events.OnKeyDown(9));
    EXPECT_FALSE(w.events.dirty);
    EXPECT_FALSE(w.events.OnKeyDown(13)); // nothing focused: not handled
    w.AddProbe(w.root.NewChild(0, 0, 10, 10), "A");
    w.events.CycleFocus(false);
    w.Take();
    // Once A is focused, its answer is passed back: true for 13 and false for 65, both logged.
    EXPECT_TRUE(w.events.OnKeyDown(13));
    EXPECT_FALSE(w.events.OnKeyDown(65));
    EXPECT_EQ(w.Take(), (Log{"A key 13", "A key 65"}));
}

TEST(EventSystemKeys, EnsureFocusOnMovesFocusOnce) {
    Window w;
    Probe* a = w.AddProbe(w.root.NewChild(0, 0, 10, 10), "A");
    Probe* b = w.AddProbe(w.root.NewChild(20, 0, 10, 10), "B");
    w.events.EnsureFocusOn(a);
    // Asking again for the already focused A sends nothing; moving to B blurs A first.
    w.events.EnsureFocusOn(a);
    w.events.EnsureFocusOn(b);
    EXPECT_EQ(w.Take(), (Log{"A focus", "A blur", "B focus"}));
}

TEST(EventSystemKeys, InputMethodCallsIgnoreAFocusedButton) {
    Window w;
    w.AddProbe(w.root.NewChild(0, 0, 10, 10), "A");
    w.events.CycleFocus(false);
    w.Take();
    // The focused Probe hears none of the three input-method calls, and ImeComposition reports
    // false.
    EXPECT_FALSE(w.events.ImeComposition(0));
    w.events.OnEndComposition();
    w.events.OnImeNotify();
    EXPECT_TRUE(w.Take().empty());
}

} // namespace
