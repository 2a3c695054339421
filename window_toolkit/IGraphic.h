#pragma once

#include "ColorMatrix.h"
#include "IComponent.h"

namespace TavlenLauncher {

// The back buffer's drawing context; defined only where drawing exists (Windows).
class Graphics;

class IGraphic : public virtual IComponent {
public:
    virtual void SetControlMatrix(const ColorMatrix& m) = 0;
    virtual void Draw(Graphics& g) = 0;

protected:
    ~IGraphic() = default;
};

} // namespace TavlenLauncher
