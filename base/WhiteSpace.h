#pragma once

namespace TavlenLauncher {

// Unicode white space: the C0 controls TAB to CR, the blank, NEL, NBSP and the
// space, line and paragraph separators. The JSON reader skips it between tokens;
// the install-path rules refuse a name made only of it.
inline bool IsUnicodeWhiteSpace(wchar_t c) {
    if (c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0) return true;
    if (c < 0x1680) return false;
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

} // namespace TavlenLauncher
