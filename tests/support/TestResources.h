#pragma once

#include <filesystem>
#include <string>

// Makes a file stand for an embedded resource in a test program. Natively this
// is ResMgr's own file registration; a Windows test program that uses it gets,
// from TestResources.cpp, its own definition of ResMgr::GetResStream, which the
// linker then takes instead of the embedded-resource lookup (never linked in).
namespace SkarnTest {

void SetTestResource(const std::string& name, const std::filesystem::path& file);
void ClearTestResources();

} // namespace SkarnTest
