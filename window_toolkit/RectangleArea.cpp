/*
 * Turns each area's anchors, anchored position, size delta and pivot into an integer rectangle,
 * measured against the parent's rectangle when there is one. Every setter stores its value and
 * recomputes at once. UpdateRectangle then recomputes the children, so a change spreads through
 * the whole subtree, parents before children.
 */
#include "RectangleArea.h"

#include "FloatConvert.h"

namespace TavlenLauncher {

namespace {

struct AnchorPair {
    Vector2 min;
    Vector2 max;
};

// Indexed by the preset's value. The first nine are single points on a 3x3 grid (top, middle and
// bottom rows, each left to right). The next three stretch across the width at top, middle and
// bottom, the next three stretch down the height at left, centre and right, and the last spans the
// whole parent.
constexpr AnchorPair kPresets[16] = {
    {{0.0f, 0.0f}, {0.0f, 0.0f}}, {{0.5f, 0.0f}, {0.5f, 0.0f}}, {{1.0f, 0.0f}, {1.0f, 0.0f}},
    {{0.0f, 0.5f}, {0.0f, 0.5f}}, {{0.5f, 0.5f}, {0.5f, 0.5f}}, {{1.0f, 0.5f}, {1.0f, 0.5f}},
    {{0.0f, 1.0f}, {0.0f, 1.0f}}, {{0.5f, 1.0f}, {0.5f, 1.0f}}, {{1.0f, 1.0f}, {1.0f, 1.0f}},
    {{0.0f, 0.0f}, {1.0f, 0.0f}}, {{0.0f, 0.5f}, {1.0f, 0.5f}}, {{0.0f, 1.0f}, {1.0f, 1.0f}},
    {{0.0f, 0.0f}, {0.0f, 1.0f}}, {{0.5f, 0.0f}, {0.5f, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}},
    {{0.0f, 0.0f}, {1.0f, 1.0f}},
};

} // namespace

// Components release what they own in their own destructors.
RectangleArea::~RectangleArea() = default;

void RectangleArea::UpdateRectangle() {
    float x;
    float y;
    float width;
    float height;
    // Every intermediate is a named float so each operation rounds once, in this order.
    if (parent != nullptr) {
        const float px = static_cast<float>(parent->rect.X);
        const float py = static_cast<float>(parent->rect.Y);
        const float pw = static_cast<float>(parent->rect.Width);
        const float ph = static_cast<float>(parent->rect.Height);
        // Example: parent {0,0,200,100}, both anchors (0.5,0.5), anchoredPosition (10,0),
        // sizeDelta (40,20) and pivot (0.5,0.5) give left = right = 100 and top = bottom = 50, so
        // width is 40, height 20, x = 110 - 20 = 90 and y = 50 - 10 = 40. With anchors (0,0) to
        // (1,1) and sizeDelta (-20,-20), the width becomes 180 and x = 100 - 90 = 10.
        const float leftScaled = pw * anchorMin.x;
        const float left = leftScaled + px;
        const float rightScaled = pw * anchorMax.x;
        const float right = rightScaled + px;
        const float topScaled = ph * anchorMin.y;
        const float top = topScaled + py;
        const float bottomScaled = ph * anchorMax.y;
        const float bottom = bottomScaled + py;
        const float spanX = right - left;
        width = spanX + sizeDelta.x;
        const float spanY = bottom - top;
        height = spanY + sizeDelta.y;
        const float sumX = left + right;
        const float midX = sumX * 0.5f;
        const float placedX = midX + anchoredPosition.x;
        const float pivotOffsetX = width * pivot.x;
        x = placedX - pivotOffsetX;
        const float sumY = top + bottom;
        const float midY = sumY * 0.5f;
        const float placedY = midY + anchoredPosition.y;
        const float pivotOffsetY = height * pivot.y;
        y = placedY - pivotOffsetY;
    } else {
        const float pivotOffsetX = sizeDelta.x * pivot.x;
        x = anchoredPosition.x - pivotOffsetX;
        const float pivotOffsetY = sizeDelta.y * pivot.y;
        y = anchoredPosition.y - pivotOffsetY;
        width = sizeDelta.x;
        height = sizeDelta.y;
    }
    rect = IntRect{FloatConvert::TruncateToInt32(x), FloatConvert::TruncateToInt32(y),
                   FloatConvert::TruncateToInt32(width), FloatConvert::TruncateToInt32(height)};
    // Children run after rect is assigned, so each one reads its parent's new rectangle.
    for (auto& child : children) {
        child->UpdateRectangle();
    }
}

void RectangleArea::SetAnchor(AnchorPresets preset) {
    const auto index = static_cast<std::uint32_t>(preset);
    // A preset outside the table keeps the current anchors but still recomputes.
    if (index < 16) {
        anchorMin = kPresets[index].min;
        anchorMax = kPresets[index].max;
    }
    UpdateRectangle();
}

RectangleArea* RectangleArea::NewChild(AnchorPresets preset) {
    auto child = std::make_unique<RectangleArea>();
    RectangleArea* raw = child.get();
    // The parent link is set before SetAnchor, so the first recomputation already measures against
    // this area.
    raw->parent = this;
    children.push_back(std::move(child));
    raw->SetAnchor(preset);
    return raw;
}

RectangleArea* RectangleArea::NewChild(int x, int y, int w, int h) {
    // Each setter recomputes, but only the end state counts: anchors at the parent's top-left and
    // pivot (0,0), so the rectangle becomes {parent.X + x, parent.Y + y, w, h}.
    RectangleArea* child = NewChild(AnchorPresets::MiddleCenter);
    child->SetAnchoredPosition({static_cast<float>(x), static_cast<float>(y)});
    child->SetSizeDelta({static_cast<float>(w), static_cast<float>(h)});
    child->SetAnchor(AnchorPresets::TopLeft);
    child->SetPivot({0.0f, 0.0f});
    return child;
}

void RectangleArea::SetAnchorMin(Vector2 value) {
    anchorMin = value;
    UpdateRectangle();
}

void RectangleArea::SetAnchorMax(Vector2 value) {
    anchorMax = value;
    UpdateRectangle();
}

void RectangleArea::SetAnchoredPosition(Vector2 value) {
    anchoredPosition = value;
    UpdateRectangle();
}

void RectangleArea::SetSizeDelta(Vector2 value) {
    sizeDelta = value;
    UpdateRectangle();
}

void RectangleArea::SetPivot(Vector2 value) {
    pivot = value;
    UpdateRectangle();
}

} // namespace TavlenLauncher
