#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace TavlenLauncher::CommonLogic {

// The one place where UTF-8 bytes (package names, file contents) meet the
// program's wide text (paths, UI). Invalid UTF-8 decodes to U+FFFD.
class TextEncoding {
public:
    static std::wstring Utf8ToWide(std::string_view utf8);
    static std::string WideToUtf8(std::wstring_view wide);
    // A wide path as the file system wants it: UTF-16 on Windows, UTF-8 bytes elsewhere.
    static std::filesystem::path ToPath(std::wstring_view wide);
};

} // namespace TavlenLauncher::CommonLogic
