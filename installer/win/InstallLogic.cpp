// The Windows half of InstallLogic: what the portable steps need from the system.
#include "InstallLogic.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace TavlenLauncher::Installer {

std::wstring InstallLogic::RunningExecutableName() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) throw std::runtime_error("GetModuleFileNameW failed");
        if (length < buffer.size()) {
            const std::wstring path(buffer.data(), length);
            const auto last = path.find_last_of(L"\\/");
            return last == std::wstring::npos ? path : path.substr(last + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace TavlenLauncher::Installer
