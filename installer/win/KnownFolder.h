#pragma once

#include <windows.h>

#include <shtypes.h>

#include <string>

namespace TavlenLauncher::Installer {

// Paths of the shell's known folders (the Windows folder, Program Files, the
// all-users Start menu and desktop), asked with default flags: a folder that does
// not exist counts as a failed query.
class KnownFolder {
public:
    // The folder's path, or the empty text when the query fails.
    static std::wstring Path(REFKNOWNFOLDERID folder);
};

} // namespace TavlenLauncher::Installer
