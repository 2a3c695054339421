/*
 * Pointer enter, exit and move callbacks for a component, built on a virtually inherited
 * IComponent base.
 */
#pragma once

#include "IComponent.h"

namespace TavlenLauncher {

class EventSystem;

class IPoniterMove : public virtual IComponent {
public:
    virtual void OnMouseEnter(EventSystem& es) = 0;
    virtual void OnMouseExit(EventSystem& es) = 0;
    virtual void OnMouseMove(EventSystem& es, int x, int y) = 0;

protected:
    // Protected, so a component cannot be deleted through this interface.
    ~IPoniterMove() = default;
};

} // namespace TavlenLauncher
