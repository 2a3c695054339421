// The POSIX half of InstallLogic: what the portable steps need from the system.
#include "InstallLogic.h"

#include "TextEncoding.h"

#include <filesystem>

namespace TavlenLauncher::Installer {

std::wstring InstallLogic::RunningExecutableName() {
    const auto executable = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    return TextEncoding::Utf8ToUtf16(executable);
}

} // namespace TavlenLauncher::Installer
