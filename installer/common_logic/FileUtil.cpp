/*
 * Holds the platform-neutral path helpers. EnsureDirectory creates the directory chain and then
 * hands it to the platform's ClearReadOnly, and EnsureFile does only the second step. JoinPath,
 * DirectoryPart and IsRooted work on the text alone and never touch the disk.
 */
#include "FileUtil.h"

#include "TextEncoding.h"

#include <filesystem>

namespace TavlenLauncher::CommonLogic {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

} // namespace

void FileUtil::EnsureDirectory(const std::wstring& path) {
    // A trailing separator would make create_directories report the last level as
    // a failure on some libraries; the directory it names is the same without it.
    std::wstring trimmed = path;
    // The loop stops before a separator that follows ':', so "C:\" stays a root and does not
    // become the drive-relative "C:"; "D:\Games\\" becomes "D:\Games", and the size check keeps a
    // lone "\".
    while (trimmed.size() > 1 && IsSeparator(trimmed.back()) && trimmed[trimmed.size() - 2] != L':')
        trimmed.pop_back();
    const auto directory = TextEncoding::ToPath(trimmed);
    std::error_code error;
    // create_directories returns false without an error when the directory already exists, and
    // that is not a failure.
    if (!std::filesystem::create_directories(directory, error) && error) {
        throw std::filesystem::filesystem_error("cannot create the directory", directory, error);
    }
    // The path must also be a directory, so that anything else standing there does not count as
    // success.
    if (!std::filesystem::is_directory(directory, error)) {
        throw std::filesystem::filesystem_error("cannot create the directory", directory,
                                                std::make_error_code(std::errc::not_a_directory));
    }
    ClearReadOnly(trimmed, true);
}

void FileUtil::EnsureFile(const std::wstring& path) {
    ClearReadOnly(path, false);
}

std::wstring FileUtil::JoinPath(std::wstring_view directory, std::wstring_view name) {
    // A rooted name replaces the directory entirely: the directory "D:\Games" with the name "\x"
    // gives "\x".
    if (IsRooted(name)) return std::wstring(name);
    std::wstring joined(directory);
    // An empty directory still receives the separator, so the result is kSeparator followed by the
    // name.
    if (joined.empty() || !IsSeparator(joined.back())) joined.push_back(kSeparator);
    joined.append(name);
    return joined;
}

std::wstring FileUtil::DirectoryPart(std::wstring_view path) {
    const auto last = path.find_last_of(L"\\/");
    return last == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, last));
}

bool FileUtil::IsRooted(std::wstring_view name) {
    if (!name.empty() && IsSeparator(name.front())) return true;
    // Only an ASCII letter before ':' counts as a drive, so "1:x" is relative.
    if (name.size() >= 2 && name[1] == L':') {
        const wchar_t letter = name[0];
        return (letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z');
    }
    return false;
}

} // namespace TavlenLauncher::CommonLogic
