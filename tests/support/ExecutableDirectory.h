#pragma once

#include <filesystem>

namespace SkarnTest {

// The folder of the running test program, where the build puts the data files a
// test reads: found from the program itself, so a test runs from any folder.
std::filesystem::path ExecutableDirectory();

} // namespace SkarnTest
