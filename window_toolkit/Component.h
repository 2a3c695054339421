/*
 * A non-copyable base for components; the area pointer starts null and only RectangleArea, as
 * friend, sets it.
 */
#pragma once

#include "IComponent.h"

namespace TavlenLauncher {

class RectangleArea;

class Component : public virtual IComponent {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    RectangleArea* Area() const final { return area; }
    virtual void Dispose() {}

private:
    friend class RectangleArea;
    RectangleArea* area = nullptr;
};

} // namespace TavlenLauncher
