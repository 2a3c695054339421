#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace TavlenLauncher {

// A path text as the system resolves it when a file is opened, and the system's
// comparison of such paths: one place for both, so that the folder the install
// rules judge, the folder installed into and the folder whose reboot-time
// deletions are cancelled are the same folder, however the text spelled it.
class PathNormalizer {
public:
    // GetFullPathNameW's result (made absolute, '/' as '\', runs of separators
    // collapsed, '.' and '..' resolved, a segment's single trailing dot and the
    // last segment's trailing dots and blanks dropped) with the 8.3 short names of
    // the folders that exist expanded to their long names. A text that starts
    // with "\\?\" is taken as it is. Nothing for a text the system refuses: empty,
    // only blanks, or holding U+0000.
    static std::optional<std::wstring> FullPath(std::wstring_view text);

    // Equal when letter case is ignored as the file system ignores it (ordinal,
    // each UTF-16 unit upper-cased on its own).
    static bool SameIgnoringCase(std::wstring_view a, std::wstring_view b);
};

} // namespace TavlenLauncher
