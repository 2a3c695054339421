#include "FileUtil.h"

#include <windows.h>

namespace TavlenLauncher::CommonLogic {

void FileUtil::ClearReadOnly(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return;
    SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

} // namespace TavlenLauncher::CommonLogic
