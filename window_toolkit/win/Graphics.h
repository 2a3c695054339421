#pragma once

#include "GdiPlus.h"

namespace TavlenLauncher {

// The back buffer's drawing context as components see it.
class Graphics {
public:
    explicit Graphics(Gdiplus::GpGraphics* graphics) : graphics(graphics) {}
    Gdiplus::GpGraphics* Get() const { return graphics.get(); }
    void Dispose() { graphics.reset(); }

private:
    UniqueGpGraphics graphics;
};

} // namespace TavlenLauncher
