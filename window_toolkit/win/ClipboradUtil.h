#pragma once

#include <windows.h>

#include <string>

namespace TavlenLauncher {

// Plain text on the system clipboard, in the two formats other programs read:
// CF_TEXT in the process's ANSI code page and CF_UNICODETEXT. The clipboard is
// opened and closed within each call; memory not handed to it is freed.
class ClipboradUtil {
public:
    // Empties the clipboard and puts text there in both formats, each with its
    // terminator. True when the Unicode copy is on the clipboard: only then has
    // the text been kept whole, so only then may a cut remove it.
    static bool CopyToClipboard(HWND owner, const std::wstring& text);
    // Reads CF_UNICODETEXT, or CF_TEXT decoded from the ANSI code page when no
    // Unicode text can be had, up to its first terminator and never beyond its
    // memory block. True when a text was read; text is empty otherwise.
    static bool PasteFromClipboard(HWND owner, std::wstring& text);
};

} // namespace TavlenLauncher
