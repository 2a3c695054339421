#pragma once

#include <functional>

#include "LauncherBtn.h"

namespace Gdiplus {
// The drawing library's bitmap; only Windows defines it.
class GpBitmap;
} // namespace Gdiplus

namespace TavlenLauncher {
class RawImage;
} // namespace TavlenLauncher

namespace TavlenLauncher::UI {

// An on/off button: its value is shown by swapping one image's bitmap.
class Toggle : public LauncherBtn {
public:
    // Set by the builder. Bitmaps are not owned: they come from the resource cache.
    RawImage* image = nullptr;
    Gdiplus::GpBitmap* offBitmap = nullptr;
    Gdiplus::GpBitmap* onBitmap = nullptr;
    // Told the new value after a click; none is allowed.
    std::function<void(bool)> onValueChanged;

    bool IsOn() const { return isOn; }
    // Shows the value without telling onValueChanged and without a repaint:
    // builders give the initial state this way.
    void SetIsOn(bool value);

    void DoClick() override;

private:
    // Points image at the bitmap of the current value.
    void ShowValue();

    bool isOn = false;
};

} // namespace TavlenLauncher::UI
