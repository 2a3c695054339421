#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TavlenLauncher {

// UTF-8 <-> UTF-16 at the boundary between bytes (package names, documents,
// files) and text. The UTF-16 side holds one code unit per wchar_t element on
// every platform, so text behaves the same natively and on Windows.
class TextEncoding {
public:
    // Each ill-formed sequence (a maximal subpart, as the Unicode standard
    // recommends) becomes U+FFFD; a leading byte-order mark is kept as U+FEFF.
    static std::wstring Utf8ToUtf16(std::span<const std::uint8_t> bytes);
    static std::wstring Utf8ToUtf16(std::string_view bytes);
    // No byte-order mark; an unpaired surrogate becomes U+FFFD.
    static std::string Utf16ToUtf8(std::wstring_view text);
    // A file-system path for text: the text itself on Windows, its UTF-8 bytes
    // elsewhere.
    static std::filesystem::path ToPath(std::wstring_view text);
};

} // namespace TavlenLauncher
