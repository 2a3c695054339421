/*
 * Pointer press and release callbacks for a component; virtual inheritance keeps one shared
 * IComponent base.
 */
#pragma once

#include "IComponent.h"

namespace TavlenLauncher {

class EventSystem;

class IPointerClick : public virtual IComponent {
public:
    virtual void OnPointDown(EventSystem& es, int x, int y) = 0;
    virtual void OnPointUp(EventSystem& es, bool inside) = 0;

protected:
    ~IPointerClick() = default;
};

} // namespace TavlenLauncher
