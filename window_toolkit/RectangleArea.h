/*
 * Keeps a tree of areas. Each area owns its children and components through unique_ptr and points
 * back to its parent. The lookup templates walk that tree with dynamic_cast, and GetOrAddComponent
 * attaches a new component after setting its area link.
 */
#pragma once

#include <memory>
#include <vector>

#include "AnchorPresets.h"
#include "Component.h"
#include "IntRect.h"
#include "Vector2.h"

namespace TavlenLauncher {

// A node of a window's layout tree. It owns its children and its components;
// nothing is ever detached, so raw pointers handed out stay valid for the tree's life.
class RectangleArea {
public:
    RectangleArea() = default;
    // With the copy operations deleted and a destructor declared, no move is generated either, so
    // an area never changes address and its children's parent pointers stay correct.
    RectangleArea(const RectangleArea&) = delete;
    RectangleArea& operator=(const RectangleArea&) = delete;
    ~RectangleArea();

    void UpdateRectangle();
    void SetAnchor(AnchorPresets preset);
    RectangleArea* NewChild(AnchorPresets preset);
    RectangleArea* NewChild(int x, int y, int w, int h);

    Vector2 AnchorMin() const { return anchorMin; }
    Vector2 AnchorMax() const { return anchorMax; }
    Vector2 AnchoredPosition() const { return anchoredPosition; }
    Vector2 SizeDelta() const { return sizeDelta; }
    Vector2 Pivot() const { return pivot; }
    void SetAnchorMin(Vector2 value);
    void SetAnchorMax(Vector2 value);
    void SetAnchoredPosition(Vector2 value);
    void SetSizeDelta(Vector2 value);
    void SetPivot(Vector2 value);

    const IntRect& Rect() const { return rect; }
    RectangleArea* Parent() const { return parent; }
    bool Active() const { return active; }
    void SetActive(bool value) { active = value; }
    std::size_t ChildCount() const { return children.size(); }
    // Neither Child nor GetComponentAt checks its index, which must be below the matching count.
    RectangleArea* Child(std::size_t index) const { return children[index].get(); }
    std::size_t ComponentCount() const { return components.size(); }
    Component* GetComponentAt(std::size_t index) const { return components[index].get(); }

    // Returns the first component, in the order added, that converts to T, so a component of a
    // type derived from T also matches.
    template <class T> T* GetComponent() const {
        for (const auto& component : components) {
            if (auto* match = dynamic_cast<T*>(component.get())) {
                return match;
            }
        }
        return nullptr;
    }

    template <class T> T* GetComponentInParent() const {
        // Starts with this area itself before climbing through its ancestors.
        for (const RectangleArea* area = this; area != nullptr; area = area->parent) {
            if (T* match = area->GetComponent<T>()) {
                return match;
            }
        }
        return nullptr;
    }

    // Searches depth-first: this area comes before its children, and each child's subtree comes
    // before the next child.
    template <class T> T* GetComponentInChildren() const {
        if (T* match = GetComponent<T>()) {
            return match;
        }
        for (const auto& child : children) {
            if (T* match = child->GetComponentInChildren<T>()) {
                return match;
            }
        }
        return nullptr;
    }

    template <class T> void GetComponentsInChildren(std::vector<T*>& result) const {
        AppendOwn(result);
        for (const auto& child : children) {
            child->GetComponentsInChildren(result);
        }
    }

    template <class T> void GetComponentsInChildrenActiveOnly(std::vector<T*>& result) const {
        // An inactive area hides its whole subtree, even children marked active, whereas
        // GetComponentsInChildren ignores the flag.
        if (!active) {
            return;
        }
        AppendOwn(result);
        for (const auto& child : children) {
            child->GetComponentsInChildrenActiveOnly(result);
        }
    }

    template <class T> T* GetOrAddComponent() {
        // Any component convertible to T counts as existing, so at most one is added per type, and
        // a component derived from T blocks adding a T.
        if (T* existing = GetComponent<T>()) {
            return existing;
        }
        // Attached only after the constructor returned, so a throwing constructor leaves the area as it was.
        auto created = std::make_unique<T>();
        T* raw = created.get();
        static_cast<Component*>(raw)->area = this;
        components.push_back(std::move(created));
        return raw;
    }

private:
    template <class T> void AppendOwn(std::vector<T*>& result) const {
        for (const auto& component : components) {
            if (auto* match = dynamic_cast<T*>(component.get())) {
                result.push_back(match);
            }
        }
    }

    std::vector<std::unique_ptr<Component>> components;
    RectangleArea* parent = nullptr;
    std::vector<std::unique_ptr<RectangleArea>> children;
    bool active = true;
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{0.0f, 0.0f};
    Vector2 pivot{0.5f, 0.5f};
    // Until the first recomputation the rectangle is this 100x100 value. Once updated, a fresh
    // area without a parent gets {0,0,0,0} from its zero sizeDelta.
    IntRect rect{0, 0, 100, 100};
};

} // namespace TavlenLauncher
