#include "MoveFileExPendingWrap.h"

namespace TavlenLauncher {

// Only Windows keeps a list of renames due at restart.
MoveFileExPendingWrap::MoveFileExPendingWrap() = default;

void MoveFileExPendingWrap::Save() {}

} // namespace TavlenLauncher
