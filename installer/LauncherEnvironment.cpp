/*
 * Copies an environment block entry by entry, dropping the per-drive entries and the one variable
 * the installer keeps to itself, and always ends the copy with the block's extra NUL.
 */
#include "LauncherEnvironment.h"

#include <cwchar>

namespace TavlenLauncher::Installer {

std::wstring LauncherEnvironment::Build(const wchar_t* block) {
    std::wstring result;
    for (const wchar_t* entry = block; entry != nullptr && *entry != L'\0';) {
        const std::wstring_view text(entry, std::wcslen(entry));
        entry += text.size() + 1;
        // The text is never empty here, since the loop stops at an empty entry, so front() is
        // safe.
        if (text.front() == L'=') continue;
        const std::wstring_view name = text.substr(0, text.find(L'='));
        // The name runs to the first '='; an entry without one is its own name, so a bare
        // "COMPLUS_Version" is dropped as well.
        if (name == HiddenVariable) continue;
        result.append(text);
        result.push_back(L'\0');
    }
    // An empty block still needs its terminator, which is then two NULs.
    if (result.empty()) result.push_back(L'\0');
    result.push_back(L'\0');
    return result;
}

} // namespace TavlenLauncher::Installer
