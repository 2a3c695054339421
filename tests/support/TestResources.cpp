#include "TestResources.h"

#include "ResMgr.h"

#if defined(_WIN32)
#include "FileStream.h"

#include <map>
#include <mutex>

namespace {

std::mutex lock;
std::map<std::string, std::filesystem::path> files;

} // namespace

std::unique_ptr<TavlenLauncher::Stream> TavlenLauncher::ResMgr::GetResStream(const std::string& name) {
    std::filesystem::path file;
    {
        const std::lock_guard guard(lock);
        const auto found = files.find(name);
        if (found == files.end()) throw ResourceNotFoundException(name);
        file = found->second;
    }
    return std::make_unique<FileStream>(file, FileStream::Mode::Read);
}

namespace SkarnTest {

void SetTestResource(const std::string& name, const std::filesystem::path& file) {
    const std::lock_guard guard(lock);
    files[name] = file;
}

void ClearTestResources() {
    const std::lock_guard guard(lock);
    files.clear();
}

} // namespace SkarnTest

#else

namespace SkarnTest {

void SetTestResource(const std::string& name, const std::filesystem::path& file) {
    TavlenLauncher::ResMgr::RegisterFile(name, file);
}

void ClearTestResources() { TavlenLauncher::ResMgr::UnregisterAll(); }

} // namespace SkarnTest

#endif
