/*
 * Both setters store the value and call ShowValue; only a click tells onValueChanged, if set.
 */
#include "Toggle.h"

namespace TavlenLauncher::UI {

void Toggle::SetIsOn(bool value) {
    isOn = value;
    ShowValue();
}

void Toggle::DoClick() {
    isOn = !isOn;
    ShowValue();
    if (onValueChanged) {
        onValueChanged(isOn);
    }
}

} // namespace TavlenLauncher::UI
