#pragma once

#include <functional>

namespace TavlenLauncher {

// A piece of work without arguments or result: a click callback, a message box's
// answer, or work handed to the UI thread. The same type as the window's own.
using Action = std::function<void()>;

} // namespace TavlenLauncher
