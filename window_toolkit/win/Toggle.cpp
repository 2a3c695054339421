/*
 * Shows onBitmap or offBitmap in image by isOn; nothing without image.
 */
#include "Toggle.h"

#include "RawImage.h"

namespace TavlenLauncher::UI {

void Toggle::ShowValue() {
    if (image != nullptr) {
        image->bitmap = isOn ? onBitmap : offBitmap;
    }
}

} // namespace TavlenLauncher::UI
