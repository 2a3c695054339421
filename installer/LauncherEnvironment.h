#pragma once

#include <string>
#include <string_view>

namespace TavlenLauncher::Installer {

// The environment the installed launcher is started with: the installer's own,
// without the runtime selection the installer made for itself.
class LauncherEnvironment {
public:
    // The variable the installer sets for itself and its other children only.
    static constexpr std::wstring_view HiddenVariable = L"COMPLUS_Version";

    // block is an environment block as the system hands it out: "NAME=value"
    // entries, each ended by a NUL, the last followed by one more NUL. The
    // result is such a block with the same entries in the same order, except
    // the one named exactly "COMPLUS_Version" (letter case counts) and the
    // hidden per-drive entries whose name begins with "=". An empty result is
    // two NULs. A null block counts as empty.
    static std::wstring Build(const wchar_t* block);
};

} // namespace TavlenLauncher::Installer
