#pragma once

#include "ColorMatrix.h"
#include "Component.h"
#include "IGraphic.h"

namespace TavlenLauncher {

// A drawable: its own tint plus the state look handed in by buttons and the window.
class Graphic : public Component, public IGraphic {
public:
    ColorMatrix colorMatrix;
    ColorMatrix controlMatrix;

    // Re-derives the drawing state from the two matrices.
    virtual void MatrixInvalid() = 0;
    void Draw(Graphics& g) override = 0;

    void SetControlMatrix(const ColorMatrix& m) final {
        controlMatrix = m;
        MatrixInvalid();
    }
};

} // namespace TavlenLauncher
