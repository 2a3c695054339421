/*
 * Supplies the POSIX pieces of FileUtil: the slash separator and a ClearReadOnly that works on
 * permission bits.
 */
#include "FileUtil.h"

#include "TextEncoding.h"

#include <filesystem>

namespace TavlenLauncher::CommonLogic {

const wchar_t FileUtil::kSeparator = L'/';

// The owner's write permission stands in for the absent read-only attribute.
void FileUtil::ClearReadOnly(const std::wstring& path, bool directory) {
    namespace fs = std::filesystem;
    std::error_code error;
    const auto target = TextEncoding::ToPath(path);
    const auto status = fs::status(target, error);
    // A status error, a missing path or the wrong kind of entry ends the call quietly, and the
    // error left by permissions below is discarded too.
    if (error || !fs::exists(status) || fs::is_directory(status) != directory) return;
    if ((status.permissions() & fs::perms::owner_write) != fs::perms::none) return;
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, error);
}

} // namespace TavlenLauncher::CommonLogic
