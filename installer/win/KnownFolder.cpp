#include "KnownFolder.h"

#include "WinHandles.h"

#include <shlobj.h>

namespace TavlenLauncher::Installer {

std::wstring KnownFolder::Path(REFKNOWNFOLDERID folder) {
    PWSTR raw = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(folder, 0, nullptr, &raw);
    // The text is freed on failure too, as the shell asks.
    const UniqueCoTaskMemString path(raw);
    if (FAILED(result) || !path) return {};
    return path.get();
}

} // namespace TavlenLauncher::Installer
