#pragma once

#include <string>
#include <string_view>

namespace TavlenLauncher::CommonLogic {

// Prepares directories and files of the install directory for writing.
class FileUtil {
public:
    // Creates the directory and its missing parents (failures propagate), then
    // clears its read-only attribute (failures swallowed).
    static void EnsureDirectory(const std::wstring& path);

    // Clears the read-only attribute of an existing file; never creates one and
    // never fails. A directory standing at the path is left as it is.
    static void EnsureFile(const std::wstring& path);

    // Joins the install directory and a relative name with one separator, unless
    // the directory already ends with one; a rooted name replaces the directory.
    // Windows separates with a backslash; elsewhere the separator is a slash,
    // since a backslash is an ordinary file-name character there.
    static std::wstring JoinPath(std::wstring_view directory, std::wstring_view name);

    // Everything before the last "\" or "/" (empty when it has neither).
    static std::wstring DirectoryPart(std::wstring_view path);

    // Starts with a slash or backslash, or with a drive letter and ":".
    static bool IsRooted(std::wstring_view name);

    // The separator JoinPath puts in: a backslash on Windows, a slash elsewhere
    // (set in the platform halves).
    static const wchar_t kSeparator;

private:
    // Clears the read-only attribute of what stands at path when it is a
    // directory (directory true) or a file (directory false); swallows failures.
    static void ClearReadOnly(const std::wstring& path, bool directory);
};

} // namespace TavlenLauncher::CommonLogic
