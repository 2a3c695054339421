#include "MoveFileExPendingWrap.h"

#include <vector>

namespace TavlenLauncher {

// Only Windows keeps a list of renames due at restart.
MoveFileExPendingWrap::MoveFileExPendingWrap() = default;

void MoveFileExPendingWrap::Save() {}

// Without the system to ask, Windows' normalisation of a path on a drive done on
// the text alone (no current directories, no short names to expand): separators
// as '\', '.' dropped, '..' resolved, a segment's single trailing dot dropped
// and the last segment's trailing dots and blanks.
std::optional<std::wstring> MoveFileExPendingWrap::ComparablePath(std::wstring_view path) {
    if (path.size() < 3) return std::nullopt;
    const std::wstring_view rest = path.substr(3);
    std::vector<std::wstring> kept;
    for (std::size_t start = 0; start <= rest.size();) {
        std::size_t end = rest.find_first_of(L"\\/", start);
        if (end == std::wstring_view::npos) end = rest.size();
        std::wstring segment(rest.substr(start, end - start));
        const bool last = end == rest.size();
        start = end + 1;
        if (segment.empty() || segment == L".") continue;
        if (segment == L"..") {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        if (last) {
            while (!segment.empty() && (segment.back() == L'.' || segment.back() == L' ')) segment.pop_back();
        } else if (segment.back() == L'.') {
            segment.pop_back();
        }
        if (!segment.empty()) kept.push_back(std::move(segment));
    }
    std::wstring full(path.substr(0, 2));
    for (const auto& segment : kept) full += L'\\' + segment;
    return full;
}

// Letter case ignored for ASCII letters only: the stand-in has no case table.
bool MoveFileExPendingWrap::SameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    const auto fold = [](wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

} // namespace TavlenLauncher
