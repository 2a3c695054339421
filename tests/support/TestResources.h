#pragma once

#include <filesystem>
#include <string>

// Makes a file stand for a resource in a test program, on both platforms: the
// first call installs a file source in ResMgr in place of the embedded resources,
// ClearTestResources empties it and restores the default source.
namespace SkarnTest {

void SetTestResource(const std::string& name, const std::filesystem::path& file);
void ClearTestResources();

} // namespace SkarnTest
