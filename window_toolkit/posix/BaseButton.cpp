#include "BaseButton.h"

namespace TavlenLauncher {

// No sound device here: a press is silent.
void BaseButton::PlayClickSound() {}

} // namespace TavlenLauncher
