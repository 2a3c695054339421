#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace TavlenLauncher {

// The process's ANSI code page, which the clipboard's CF_TEXT format is written in.
class EncodingUtil {
public:
    // A code page and its two conversions. Characters the code page cannot
    // represent become its replacement ('?' for the ANSI code pages, U+FFFD in
    // UTF-8), and so do byte sequences that are not valid in it.
    class Encoding {
    public:
        explicit Encoding(std::uint32_t codePage) : codePage(codePage) {}
        std::uint32_t CodePage() const { return codePage; }
        std::string GetBytes(std::wstring_view text) const;
        std::wstring GetString(std::string_view bytes) const;

    private:
        std::uint32_t codePage;
    };

    // The code page GetACP reports (UTF-8 under the manifest's UTF-8 active code
    // page); UTF-8 when the system has no conversion for it. Never fails.
    static Encoding GetSysAnsiEncoding();
};

} // namespace TavlenLauncher
