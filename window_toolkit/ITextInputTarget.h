#pragma once

#include <cstdint>

#include "IFocusable.h"

namespace TavlenLauncher {

// What the input router needs from the text field: input-method events and the
// context menu reach only a focused component that implements this.
class ITextInputTarget : public virtual IFocusable {
public:
    virtual void ClearComposition() = 0;
    virtual bool ImeComposition(EventSystem& es, std::intptr_t lParam) = 0;
    virtual void SetImeWindowPosition(EventSystem& es) = 0;
    virtual void ShowContextMenu(EventSystem& es, int screenX, int screenY) = 0;

protected:
    ~ITextInputTarget() = default;
};

} // namespace TavlenLauncher
