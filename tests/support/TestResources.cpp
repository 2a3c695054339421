/*
 * Keeps one file source, made on first use and shared by every call; SetTestResource adds a file
 * to it and installs it in ResMgr, and ClearTestResources empties it and gives ResMgr a null
 * source.
 */
#include "TestResources.h"

#include "FileResourceSource.h"
#include "ResMgr.h"

#include <memory>

namespace SkarnTest {
namespace {

std::shared_ptr<TavlenLauncher::FileResourceSource> TheFiles() {
    static const auto files = std::make_shared<TavlenLauncher::FileResourceSource>();
    return files;
}

} // namespace

void SetTestResource(const std::string& name, const std::filesystem::path& file) {
    TheFiles()->Add(name, file);
    TavlenLauncher::ResMgr::SetSource(TheFiles());
}

void ClearTestResources() {
    TheFiles()->Clear();
    TavlenLauncher::ResMgr::SetSource(nullptr);
}

} // namespace SkarnTest
