#pragma once

#include "Component.h"

namespace TavlenLauncher {

// Marks its area as the window's caption: the system drags the window from there.
class NChit final : public Component {};

} // namespace TavlenLauncher
