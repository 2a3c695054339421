/*
 * Supplies the Windows pieces of FileUtil: the backslash separator and a ClearReadOnly that works
 * on file attributes.
 */
#include "FileUtil.h"

#include <windows.h>

namespace TavlenLauncher::CommonLogic {

const wchar_t FileUtil::kSeparator = L'\\';

void FileUtil::ClearReadOnly(const std::wstring& path, bool directory) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return;
    if (((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != directory) return;
    // All other attributes are written back unchanged, and the call's result is ignored.
    SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

} // namespace TavlenLauncher::CommonLogic
