#pragma once

#include "IPointerClick.h"

namespace TavlenLauncher {

class IFocusable : public virtual IPointerClick {
public:
    virtual bool TabStop() const = 0;
    virtual void OnFocus(EventSystem& es, bool focused) = 0;
    virtual void OnChar(EventSystem& es, int ch) = 0;
    // True when the key was handled.
    virtual bool OnKeyDown(EventSystem& es, int vk) = 0;

protected:
    ~IFocusable() = default;
};

} // namespace TavlenLauncher
