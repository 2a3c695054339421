#include "Toggle.h"

namespace TavlenLauncher::UI {

// Images exist only where drawing does: here the value alone is kept.
void Toggle::ShowValue() {}

} // namespace TavlenLauncher::UI
