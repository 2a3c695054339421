/*
 * Routes mouse, keyboard and IME input under one root area, tracking a single hovered, pressed and
 * focused component. Hit testing descends to the deepest active child containing the point, and
 * the component is then found from that area upward. Press and release pair up through pressed;
 * focus moves on a release inside or on Tab; LoseFocus cancels the press, drops focus and ends
 * hover, in that order.
 */
#include "EventSystem.h"

#include <algorithm>
#include <vector>

#include "ITextInputTarget.h"
#include "RectangleArea.h"

namespace TavlenLauncher {

namespace {

// One object implementing several interfaces is one component: compare through
// the single, virtually inherited IComponent.
bool SameComponent(const IComponent* a, const IComponent* b) {
    return a == b;
}

} // namespace

EventSystem::EventSystem(BaseWindow* owner, RectangleArea& root) : owner(owner), root(root) {}

RectangleArea* EventSystem::GetTargetArea(int x, int y) const {
    RectangleArea* current = &root;
    for (;;) {
        RectangleArea* next = nullptr;
        // Children are scanned from the last index down, so where siblings overlap the one with
        // the highest index wins.
        for (std::size_t i = current->ChildCount(); i-- > 0;) {
            RectangleArea* child = current->Child(i);
            if (child->Active() && child->Rect().Contains(x, y)) {
                next = child;
                break;
            }
        }
        if (next == nullptr) {
            return current;
        }
        current = next;
    }
}

void EventSystem::MouseMove(int x, int y) {
    // While a press is held on the hovered component, moves go only to it, with no enter or exit,
    // even after the pointer leaves its area.
    if (pressed != nullptr && hovered != nullptr && SameComponent(pressed, hovered)) {
        hovered->OnMouseMove(*this, x, y);
        return;
    }
    IPoniterMove* target = GetTargetArea(x, y)->GetComponentInParent<IPoniterMove>();
    if (target != hovered) {
        if (hovered != nullptr) {
            hovered->OnMouseExit(*this);
        }
        hovered = target;
        if (hovered != nullptr) {
            hovered->OnMouseEnter(*this);
        }
    }
    if (hovered != nullptr) {
        hovered->OnMouseMove(*this, x, y);
    }
}

void EventSystem::MouseDown(int x, int y) {
    // Focus leaves its holder on any press elsewhere, including a press on empty space, where
    // pressed is null.
    pressed = GetTargetArea(x, y)->GetComponentInParent<IPointerClick>();
    if (focused != nullptr && !SameComponent(focused, pressed)) {
        focused->OnFocus(*this, false);
        focused = nullptr;
    }
    if (pressed != nullptr) {
        pressed->OnPointDown(*this, x, y);
    }
}

void EventSystem::MouseUp(int x, int y) {
    if (pressed == nullptr) {
        return;
    }
    IPointerClick* released = pressed;
    const RectangleArea* area = released->Area();
    const bool inside = area != nullptr && area->Rect().Contains(x, y);
    released->OnPointUp(*this, inside);
    if (inside) {
        if (auto* focusable = dynamic_cast<IFocusable*>(released); focusable != nullptr && focusable != focused) {
            MoveFocusTo(focusable);
        }
    }
    pressed = nullptr;
}

void EventSystem::EnterNC() {
    if (hovered != nullptr) {
        hovered->OnMouseExit(*this);
    }
    hovered = nullptr;
}

void EventSystem::LoseFocus() {
    if (pressed != nullptr) {
        IPointerClick* old = pressed;
        // The held press is cancelled with inside false; for a BaseButton this means no click
        // fires.
        old->OnPointUp(*this, false);
        pressed = nullptr;
    }
    if (focused != nullptr) {
        IFocusable* old = focused;
        old->OnFocus(*this, false);
        focused = nullptr;
    }
    if (hovered != nullptr) {
        IPoniterMove* old = hovered;
        old->OnMouseExit(*this);
        hovered = nullptr;
    }
}

void EventSystem::MoveFocusTo(IFocusable* target) {
    if (focused != nullptr) {
        focused->OnFocus(*this, false);
    }
    focused = target;
    // target must not be null: EnsureFocusOn filters out null, and MouseUp and CycleFocus pass
    // only non-null components.
    focused->OnFocus(*this, true);
}

void EventSystem::EnsureFocusOn(IFocusable* target) {
    if (target == nullptr || target == focused) {
        return;
    }
    MoveFocusTo(target);
}

bool EventSystem::OnKeyDown(int vk) {
    constexpr int kTab = 9;
    if (vk == kTab) {
        CycleFocus(IsShiftDown());
        return true;
    }
    if (focused == nullptr) {
        return false;
    }
    return focused->OnKeyDown(*this, vk);
}

void EventSystem::CycleFocus(bool reverse) {
    std::vector<IFocusable*> all;
    root.GetComponentsInChildrenActiveOnly(all);
    struct Stop {
        IFocusable* component;
        IntRect rect;
        int row;
    };
    std::vector<Stop> stops;
    for (IFocusable* candidate : all) {
        if (candidate->TabStop()) {
            const RectangleArea* area = candidate->Area();
            stops.push_back({candidate, area != nullptr ? area->Rect() : IntRect{}, 0});
        }
    }
    if (stops.empty()) {
        return;
    }
    // Sorted by top edge, the stops are grouped into rows: a stop opens a new row when its
    // vertical middle is at or below the lowest bottom seen so far in the current row.
    std::sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.rect.Y < b.rect.Y; });
    // 64-bit sums: a saturated rectangle must not overflow the row arithmetic.
    std::int64_t bottom = static_cast<std::int64_t>(stops[0].rect.Y) + stops[0].rect.Height;
    int row = 0;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const IntRect& r = stops[i].rect;
        const std::int64_t middle = static_cast<std::int64_t>(r.Y) + r.Height / 2;
        const std::int64_t end = static_cast<std::int64_t>(r.Y) + r.Height;
        // Example: stops at Y 0 and Y 5, both of height 20, share row 0 (middle 15 < bottom 20). A
        // stop at Y 30 of height 20 has middle 40 >= 25 and opens row 1.
        if (middle >= bottom) {
            ++row;
            bottom = end;
        } else {
            bottom = std::max(bottom, end);
        }
        stops[i].row = row;
    }
    // Then ordered by row and, within a row, by left edge; std::sort is not stable, so stops with
    // equal row and X may come in either order.
    std::sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
        return a.row != b.row ? a.row < b.row : a.rect.X < b.rect.X;
    });
    const int count = static_cast<int>(stops.size());
    int index = -1;
    for (int i = 0; i < count; ++i) {
        if (focused != nullptr && stops[i].component == focused) {
            index = i;
            break;
        }
    }
    int next;
    if (!reverse) {
        // With nothing focused, index is -1, so Tab picks the first stop and Shift+Tab the last;
        // both wrap at the ends.
        next = index < count - 1 ? index + 1 : 0;
    } else {
        next = index > 0 ? index - 1 : count - 1;
    }
    IFocusable* target = stops[next].component;
    // A single stop that already has focus changes nothing and asks for no repaint.
    if (target == focused) {
        return;
    }
    MoveFocusTo(target);
    dirty = true;
}

void EventSystem::OnEndComposition() {
    // IME messages reach the focused component only if it also takes text input; otherwise they
    // are ignored and ImeComposition returns false.
    if (auto* field = dynamic_cast<ITextInputTarget*>(focused)) {
        field->ClearComposition();
    }
}

bool EventSystem::ImeComposition(std::intptr_t lParam) {
    if (auto* field = dynamic_cast<ITextInputTarget*>(focused)) {
        return field->ImeComposition(*this, lParam);
    }
    return false;
}

void EventSystem::OnImeNotify() {
    if (auto* field = dynamic_cast<ITextInputTarget*>(focused)) {
        field->SetImeWindowPosition(*this);
    }
}

} // namespace TavlenLauncher
