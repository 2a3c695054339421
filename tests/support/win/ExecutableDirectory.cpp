/*
 * Asks Windows for the running program's full path, doubling the buffer until the whole path fits,
 * and returns its folder.
 */
#include "ExecutableDirectory.h"

#include <windows.h>

#include <string>

namespace SkarnTest {

std::filesystem::path ExecutableDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A length equal to the buffer size means the path was cut short.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2); // cut short: try a larger buffer
    }
    return std::filesystem::path(path).parent_path();
}

} // namespace SkarnTest
