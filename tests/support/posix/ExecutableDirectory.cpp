/*
 * Resolves the /proc/self/exe link to the program's real path and returns its folder.
 */
#include "ExecutableDirectory.h"

namespace SkarnTest {

std::filesystem::path ExecutableDirectory() {
    return std::filesystem::canonical("/proc/self/exe").parent_path();
}

} // namespace SkarnTest
