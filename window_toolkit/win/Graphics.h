#pragma once

#include "GdiPlus.h"

namespace TavlenLauncher {

// The back buffer's drawing context as components see it: its transform scales
// logical pixels by Scale() to device pixels.
class Graphics {
public:
    explicit Graphics(Gdiplus::GpGraphics* graphics, float scale = 1.0f) : graphics(graphics), scale(scale) {}
    Gdiplus::GpGraphics* Get() const { return graphics.get(); }
    float Scale() const { return scale; }
    void Dispose() { graphics.reset(); }

private:
    UniqueGpGraphics graphics;
    float scale;
};

} // namespace TavlenLauncher
