#include "PathNormalizer.h"

#include <windows.h>

namespace TavlenLauncher {
namespace {

// GetLongPathNameW on the longest leading part that exists, the rest appended
// unchanged: the short names of folders that exist are expanded even when the
// path's tail does not exist yet.
std::wstring ExpandShortNames(const std::wstring& path) {
    for (std::size_t end = path.size(); end > 0;) {
        const std::wstring head = path.substr(0, end);
        const DWORD needed = ::GetLongPathNameW(head.c_str(), nullptr, 0);
        if (needed != 0) {
            std::wstring expanded(needed, L'\0');
            const DWORD written = ::GetLongPathNameW(head.c_str(), expanded.data(), needed);
            if (written != 0 && written < needed) {
                expanded.resize(written);
                return expanded + path.substr(end);
            }
        }
        const std::size_t separator = path.find_last_of(L"\\/", end - 1);
        if (separator == std::wstring::npos || separator == 0) break;
        end = separator;
    }
    return path;
}

} // namespace

std::optional<std::wstring> PathNormalizer::FullPath(std::wstring_view text) {
    if (text.empty()) return std::nullopt;
    if (text.find(L'\0') != std::wstring_view::npos) return std::nullopt;
    if (text.find_first_not_of(L' ') == std::wstring_view::npos) return std::nullopt;
    if (text.substr(0, 4) == L"\\\\?\\") return std::wstring(text);

    const std::wstring input(text);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(input.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return std::nullopt;
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.assign(length, L'\0'); // length counts the terminator when the buffer was too small
    }
    if (full.find(L'~') != std::wstring::npos) full = ExpandShortNames(full);
    return full;
}

bool PathNormalizer::SameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

} // namespace TavlenLauncher
