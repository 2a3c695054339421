/*
 * Checks RectangleArea's layout and its component store. An area's integer Rect comes from its
 * parent's rect, its anchors, pivot, anchored position and size delta. When a parent changes, the
 * whole subtree is recomputed, and the conversion to int truncates toward zero and saturates at
 * the int32 limits. Lookups match components by dynamic type, interfaces included, and search the
 * area itself, then upward or depth-first downward. Collection appends in tree order and can skip
 * inactive subtrees. Graphic components take control matrices one by one.
 */
#include "RectangleArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "Graphic.h"
#include "NChit.h"

using namespace TavlenLauncher;

namespace {

// A root whose rectangle is exactly (x, y, w, h), built the way a window builds its own.
struct Root {
    RectangleArea area;
    // Pivot (0, 0) makes the anchored position the top-left corner, so the root's rect comes out
    // as exactly (x, y, w, h).
    Root(float x, float y, float w, float h) {
        area.SetPivot({0.0f, 0.0f});
        area.SetAnchoredPosition({x, y});
        area.SetSizeDelta({w, h});
    }
};

TEST(RectangleArea, RootOfAWindowCoversItsLogicalSize) {
    Root root(0, 0, 752, 458);
    EXPECT_EQ(root.area.Rect(), (IntRect{0, 0, 752, 458}));
}

TEST(RectangleArea, RectKeepsItsCreationValueUntilComputed) {
    RectangleArea area;
    // No setter has run, so Rect still reports the value it was created with.
    EXPECT_EQ(area.Rect(), (IntRect{0, 0, 100, 100}));
}

struct PresetCase {
    AnchorPresets preset;
    IntRect expected; // zero size delta, pivot 0.5, parent (10, 20, 200, 100)
};

class AnchorPresetTest : public ::testing::TestWithParam<PresetCase> {};

TEST_P(AnchorPresetTest, ZeroDeltaChildSitsOnItsAnchors) {
    // A zero-size child sits on its anchor point: x = 10 + 200 × anchor x. MiddleCenter gives 10 +
    // 100 = 110 and 20 + 50 = 70, and a stretch axis takes the parent's full 200 or 100.
    Root root(10, 20, 200, 100);
    RectangleArea* child = root.area.NewChild(GetParam().preset);
    EXPECT_EQ(child->Rect(), GetParam().expected);
}

// Cases are named by the enum's integer value, since the presets have no printable names.
INSTANTIATE_TEST_SUITE_P(AllSixteen, AnchorPresetTest,
                         ::testing::Values(PresetCase{AnchorPresets::TopLeft, {10, 20, 0, 0}},
                                           PresetCase{AnchorPresets::TopCenter, {110, 20, 0, 0}},
                                           PresetCase{AnchorPresets::TopRight, {210, 20, 0, 0}},
                                           PresetCase{AnchorPresets::MiddleLeft, {10, 70, 0, 0}},
                                           PresetCase{AnchorPresets::MiddleCenter, {110, 70, 0, 0}},
                                           PresetCase{AnchorPresets::MiddleRight, {210, 70, 0, 0}},
                                           PresetCase{AnchorPresets::BottomLeft, {10, 120, 0, 0}},
                                           PresetCase{AnchorPresets::BottomCenter, {110, 120, 0, 0}},
                                           PresetCase{AnchorPresets::BottomRight, {210, 120, 0, 0}},
                                           PresetCase{AnchorPresets::StretchTop, {10, 20, 200, 0}},
                                           PresetCase{AnchorPresets::StretchMiddle, {10, 70, 200, 0}},
                                           PresetCase{AnchorPresets::StretchBottom, {10, 120, 200, 0}},
                                           PresetCase{AnchorPresets::StretchLeft, {10, 20, 0, 100}},
                                           PresetCase{AnchorPresets::StretchCenter, {110, 20, 0, 100}},
                                           PresetCase{AnchorPresets::StretchRight, {210, 20, 0, 100}},
                                           PresetCase{AnchorPresets::StretchAll, {10, 20, 200, 100}}),
                         [](const auto& info) { return "Preset" + std::to_string(static_cast<int>(info.param.preset)); });

TEST(RectangleArea, StretchWithNegativeDeltaInsetsBothSides) {
    Root root(10, 20, 300, 200);
    RectangleArea* child = root.area.NewChild(AnchorPresets::StretchAll);
    // The width and height lose 20, and pivot 0.5 splits the loss between the two sides: x = 10 +
    // 10 = 20, y = 20 + 10 = 30, width 280, height 180.
    child->SetSizeDelta({-20, -20});
    EXPECT_EQ(child->Rect(), (IntRect{20, 30, 280, 180}));
}

TEST(RectangleArea, NewChildWithPixelsIsRelativeToParentTopLeft) {
    Root root(100, 200, 500, 500);
    // The pixel form pins the anchors and the pivot at (0, 0), so the position is a plain offset
    // from the parent's top-left: 100 + 12 = 112 and 200 + 34 = 234.
    RectangleArea* child = root.area.NewChild(12, 34, 56, 78);
    EXPECT_EQ(child->Rect(), (IntRect{112, 234, 56, 78}));
    EXPECT_EQ(child->AnchorMin(), (Vector2{0, 0}));
    EXPECT_EQ(child->AnchorMax(), (Vector2{0, 0}));
    EXPECT_EQ(child->Pivot(), (Vector2{0, 0}));
    EXPECT_EQ(child->AnchoredPosition(), (Vector2{12, 34}));
    EXPECT_EQ(child->SizeDelta(), (Vector2{56, 78}));
}

TEST(RectangleArea, HalfPixelCentresTruncateTowardZero) {
    // 101 / 2 = 50.5, minus 31 / 2 = 15.5, gives 35 exactly; width stays 31.
    Root root(7, 0, 101, 50);
    RectangleArea* child = root.area.NewChild(AnchorPresets::MiddleCenter);
    child->SetSizeDelta({31, 10});
    EXPECT_EQ(child->Rect().X, 7 + 35);
    EXPECT_EQ(child->Rect().Width, 31);
    // A fractional result left of the origin truncates toward zero, not downward.
    Root negative(-10, 0, 5, 5);
    RectangleArea* odd = negative.area.NewChild(AnchorPresets::MiddleCenter);
    EXPECT_EQ(odd->Rect().X, -7); // -10 + 2.5 = -7.5
}

TEST(RectangleArea, NegativeWidthIsNotClamped) {
    Root root(0, 0, 100, 100);
    RectangleArea* child = root.area.NewChild(AnchorPresets::StretchAll);
    // 100 + (-150) gives -50, which is kept as it is.
    child->SetSizeDelta({-150, 0});
    EXPECT_EQ(child->Rect().Width, -50);
}

struct SaturationCase {
    const char* name;
    Vector2 sizeDelta;
    Vector2 pivot;
    IntRect expected;
};

// Gives gtest readable names for the parameters when a case fails.
void PrintTo(const PresetCase& c, std::ostream* os) { *os << "preset " << static_cast<int>(c.preset); }
void PrintTo(const SaturationCase& c, std::ostream* os) { *os << c.name; }

class RootSaturationTest : public ::testing::TestWithParam<SaturationCase> {};

// With no parent, x is minus pivot × width. For example, HugeWidthHalfPivot gives x = -0.5 × 1e10
// = -5e9, which saturates to kMin while the width saturates to kMax. 2^31 does not fit an int32
// and becomes kMax, while -2^31 is exactly kMin. 2147483520 is the largest float below 2^31, so it
// converts exactly.
TEST_P(RootSaturationTest, ConvertsWithoutUndefinedBehaviour) {
    RectangleArea root;
    root.SetPivot(GetParam().pivot);
    root.SetSizeDelta(GetParam().sizeDelta);
    EXPECT_EQ(root.Rect(), GetParam().expected);
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Cases, RootSaturationTest,
    ::testing::Values(
        // inf * 0 is NaN, so x is NaN -> 0, while the width itself saturates.
        SaturationCase{"InfiniteTimesZeroPivot", {kInf, 5}, {0, 0}, {0, 0, kMax, 5}},
        SaturationCase{"NegativeInfinity", {-kInf, 5}, {0, 0}, {0, 0, kMin, 5}},
        SaturationCase{"HugeWidthHalfPivot", {1e10f, 5e9f}, {0.5f, 0.5f}, {kMin, kMin, kMax, kMax}},
        SaturationCase{"ExactlyTwoToThe31", {2147483648.0f, -2147483648.0f}, {0, 0}, {0, 0, kMax, kMin}},
        SaturationCase{"LargestBelowTwoToThe31", {2147483520.0f, -2147483520.0f}, {0, 0},
                       {0, 0, 2147483520, -2147483520}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RectangleArea, PresetAboveFifteenOnlyRecomputes) {
    Root root(0, 0, 200, 100);
    RectangleArea* child = root.area.NewChild(AnchorPresets::StretchAll);
    root.area.SetSizeDelta({400, 300});
    // An out-of-range preset keeps the StretchAll anchors; the rect matches the root resized to
    // 400 x 300.
    child->SetAnchor(static_cast<AnchorPresets>(16));
    EXPECT_EQ(child->AnchorMin(), (Vector2{0, 0}));
    EXPECT_EQ(child->AnchorMax(), (Vector2{1, 1}));
    EXPECT_EQ(child->Rect(), (IntRect{0, 0, 400, 300}));
    child->SetAnchor(static_cast<AnchorPresets>(0xFFFFFFFFu));
    EXPECT_EQ(child->AnchorMax(), (Vector2{1, 1}));
}

TEST(RectangleArea, ParentChangeRecomputesWholeSubtreeIncludingInactive) {
    Root root(0, 0, 200, 100);
    RectangleArea* middle = root.area.NewChild(AnchorPresets::StretchAll);
    // The inactive middle area must still pass the resize on, so its child BottomRight lands at
    // the new corner (300, 50).
    middle->SetActive(false);
    RectangleArea* leaf = middle->NewChild(AnchorPresets::BottomRight);
    root.area.SetSizeDelta({300, 50});
    EXPECT_EQ(leaf->Rect(), (IntRect{300, 50, 0, 0}));
}

// Component types for the lookups: a base, a derived class and an interface.
class Marker {
public:
    // Makes Marker polymorphic. Derived is both a Component and a Marker through separate bases.
    virtual ~Marker() = default;
};
class Base : public Component {};
class Derived : public Base, public Marker {};
class Other : public Component {};
class Throwing : public Component {
public:
    // Throws during the add, to show that a failed construction leaves no component behind.
    Throwing() { throw std::runtime_error("no"); }
};

TEST(RectangleArea, LookupsMatchDerivedClassesAndInterfaces) {
    RectangleArea root;
    Derived* derived = root.GetOrAddComponent<Derived>();
    EXPECT_EQ(derived->Area(), &root);
    // An existing Derived satisfies the request for Base, so nothing new is added and the count
    // stays 1.
    EXPECT_EQ(root.GetOrAddComponent<Base>(), derived); // a derived class satisfies the base
    EXPECT_EQ(root.GetComponent<Marker>(), derived);     // and an interface it implements
    EXPECT_EQ(root.GetOrAddComponent<Derived>(), derived);
    EXPECT_EQ(root.ComponentCount(), 1u);
    Other* other = root.GetOrAddComponent<Other>();
    EXPECT_NE(other, nullptr);
    EXPECT_EQ(root.ComponentCount(), 2u);
    // No NChit was added, so the lookup must return null, not a component of another type.
    EXPECT_EQ(root.GetComponent<NChit>(), nullptr);
}

TEST(RectangleArea, ThrowingConstructorLeavesTheAreaUnchanged) {
    RectangleArea root;
    EXPECT_THROW(root.GetOrAddComponent<Throwing>(), std::runtime_error);
    EXPECT_EQ(root.ComponentCount(), 0u);
}

TEST(RectangleArea, InParentStopsAtTheFirstAreaWithAMatch) {
    RectangleArea root;
    Base* top = root.GetOrAddComponent<Base>();
    RectangleArea* middle = root.NewChild(AnchorPresets::StretchAll);
    RectangleArea* leaf = middle->NewChild(AnchorPresets::StretchAll);
    // The search checks the area itself first, then each ancestor, and returns the first match;
    // leaf's own Base then hides top.
    EXPECT_EQ(leaf->GetComponentInParent<Base>(), top);
    Base* own = leaf->GetOrAddComponent<Base>();
    EXPECT_EQ(leaf->GetComponentInParent<Base>(), own);
    EXPECT_EQ(leaf->GetComponent<Other>(), nullptr);
    EXPECT_EQ(leaf->GetComponentInParent<Other>(), nullptr);
}

TEST(RectangleArea, InChildrenSearchesDepthFirstPreOrder) {
    RectangleArea root;
    RectangleArea* first = root.NewChild(AnchorPresets::StretchAll);
    RectangleArea* deep = first->NewChild(AnchorPresets::StretchAll);
    RectangleArea* second = root.NewChild(AnchorPresets::StretchAll);
    Base* inSecond = second->GetOrAddComponent<Base>();
    Base* inDeep = deep->GetOrAddComponent<Base>();
    // deep is found before second although second's component was added first: the order is the
    // tree's pre-order, not the order of insertion.
    EXPECT_EQ(root.GetComponentInChildren<Base>(), inDeep);
    EXPECT_EQ(second->GetComponentInChildren<Base>(), inSecond);
    Base* own = root.GetOrAddComponent<Base>();
    EXPECT_EQ(root.GetComponentInChildren<Base>(), own);
}

TEST(RectangleArea, CollectingAppendsInTreeOrderAndActiveOnlySkipsSubtrees) {
    RectangleArea root;
    Base* a = root.GetOrAddComponent<Base>();
    RectangleArea* hidden = root.NewChild(AnchorPresets::StretchAll);
    Base* b = hidden->GetOrAddComponent<Base>();
    RectangleArea* belowHidden = hidden->NewChild(AnchorPresets::StretchAll);
    Base* c = belowHidden->GetOrAddComponent<Derived>();
    RectangleArea* shown = root.NewChild(AnchorPresets::StretchAll);
    Base* d = shown->GetOrAddComponent<Base>();
    hidden->SetActive(false);

    // The sentinel shows that collecting appends to the vector and does not clear it.
    Base sentinel;
    std::vector<Base*> all{&sentinel};
    root.GetComponentsInChildren(all);
    EXPECT_EQ(all, (std::vector<Base*>{&sentinel, a, b, c, d}));

    std::vector<Base*> active;
    root.GetComponentsInChildrenActiveOnly(active);
    // Skipping hidden also drops c below it, although belowHidden itself is active.
    EXPECT_EQ(active, (std::vector<Base*>{a, d}));

    std::vector<Base*> fromHidden;
    hidden->GetComponentsInChildrenActiveOnly(fromHidden);
    // The starting area's own inactive flag stops the search, so even its own component b is left
    // out.
    EXPECT_TRUE(fromHidden.empty());
}

// A drawable without drawing: what matters here is the matrix hand-over.
class MatrixProbe : public Graphic {
public:
    int invalidations = 0;
    ColorMatrix controlSeen;
    void MatrixInvalid() override {
        // Records controlMatrix at the moment of the callback, proving that the new matrix was
        // stored before MatrixInvalid ran.
        ++invalidations;
        controlSeen = controlMatrix;
    }
    void Draw(Graphics&) override {}
};

TEST(RectangleArea, GraphicsAreFoundThroughTheirInterfaceAndTakeControlMatrices) {
    RectangleArea root;
    MatrixProbe* own = root.GetOrAddComponent<MatrixProbe>();
    root.GetOrAddComponent<NChit>();
    MatrixProbe* below = root.NewChild(AnchorPresets::StretchAll)->GetOrAddComponent<MatrixProbe>();
    std::vector<IGraphic*> graphics;
    root.GetComponentsInChildren(graphics);
    // NChit is skipped because it is not an IGraphic; the two probes come out in tree order.
    ASSERT_EQ(graphics, (std::vector<IGraphic*>{own, below}));
    ColorMatrix darker;
    // Differs from identity in this one cell, so a comparison with the value seen proves which
    // matrix arrived.
    darker.m[0][0] = 0.6f;
    graphics[1]->SetControlMatrix(darker);
    EXPECT_EQ(below->invalidations, 1);
    EXPECT_EQ(below->controlSeen, darker); // stored before the look is re-derived
    // Only the graphic that was handed the matrix is invalidated; the other one on root is
    // untouched.
    EXPECT_EQ(own->invalidations, 0);
}

} // namespace
