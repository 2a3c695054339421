#include "ResMgr.h"

#include <mutex>

namespace TavlenLauncher {
namespace {

struct InstalledSource {
    std::mutex lock;
    std::shared_ptr<const ResourceSource> source;
};

InstalledSource& Installed() {
    // Never destroyed: a thread may still open a resource while the process exits.
    static auto& installed = *new InstalledSource;
    return installed;
}

} // namespace

void ResMgr::SetSource(std::shared_ptr<const ResourceSource> source) {
    auto& installed = Installed();
    const std::lock_guard guard(installed.lock);
    installed.source = std::move(source);
}

std::unique_ptr<Stream> ResMgr::GetResStream(const std::string& name) {
    std::shared_ptr<const ResourceSource> source;
    {
        // A copy keeps the source alive while it opens, even if another thread
        // installs a new one meanwhile.
        auto& installed = Installed();
        const std::lock_guard guard(installed.lock);
        source = installed.source;
    }
    return source ? source->Open(name) : DefaultSource().Open(name);
}

} // namespace TavlenLauncher
