#pragma once

#include "WinHandles.h"

#include <string>

namespace TavlenLauncher::Installer {

// Writes shell links (.lnk files).
class ShortcutUtil {
public:
    // Writes a link at shortcutPath whose target is targetPath, replacing an
    // existing file there; nothing else of the link is set. A failing COM call
    // throws WindowsError carrying its HRESULT, after everything obtained has
    // been released. The calling thread must be able to create COM objects.
    static void CreateShortcut(const std::wstring& shortcutPath, const std::wstring& targetPath,
                               CreateInstanceFunction createInstance = ::CoCreateInstance);
};

} // namespace TavlenLauncher::Installer
