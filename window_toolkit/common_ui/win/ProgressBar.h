#pragma once

#include "Component.h"
#include "RawImage.h"
#include "RectangleArea.h"

namespace TavlenLauncher::CommonUI {

// A bar whose fill shows the left part of its image in proportion to the progress,
// with a glow riding on the fill's end while it fits inside the bar.
class ProgressBar : public Component {
public:
    RawImage* background = nullptr;
    RawImage* fill = nullptr;
    RawImage* glow = nullptr;
    // 0 to 1, set by the owner before UpdateProgress; not clamped.
    float progress = 0.0f;

    // A w x h bar at (x, y) of parent, at 0 with the glow hidden.
    static ProgressBar* Create(RectangleArea& parent, int x, int y, int w, int h);

    // Lays the fill and the glow out for progress and crops the fill image. No
    // repaint is requested: the progress report that drives it does that.
    void UpdateProgress();
};

} // namespace TavlenLauncher::CommonUI
