#include "EventSystem.h"

namespace TavlenLauncher {

// Without a window system there is no keyboard state and no context menu.
bool EventSystem::IsShiftDown() {
    return false;
}

void EventSystem::ShowInputFieldContextMenu(void*, std::int16_t, std::int16_t) {}

} // namespace TavlenLauncher
