#include "ResMgr.h"

#include "FileStream.h"

#include <map>
#include <mutex>

namespace TavlenLauncher {
namespace {

struct Registry {
    std::mutex lock;
    std::map<std::string, std::filesystem::path> files;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

void ResMgr::RegisterFile(const std::string& name, const std::filesystem::path& file) {
    auto& registry = TheRegistry();
    const std::lock_guard guard(registry.lock);
    registry.files[name] = file;
}

void ResMgr::UnregisterAll() {
    auto& registry = TheRegistry();
    const std::lock_guard guard(registry.lock);
    registry.files.clear();
}

std::unique_ptr<Stream> ResMgr::GetResStream(const std::string& name) {
    std::filesystem::path file;
    {
        auto& registry = TheRegistry();
        const std::lock_guard guard(registry.lock);
        const auto found = registry.files.find(name);
        if (found == registry.files.end()) throw ResourceNotFoundException(name);
        file = found->second;
    }
    return std::make_unique<FileStream>(file, FileStream::Mode::Read);
}

} // namespace TavlenLauncher
