#include "ResMgr.h"

namespace TavlenLauncher {
namespace {

// Outside Windows an executable carries no resources.
class NoResources final : public ResourceSource {
public:
    std::unique_ptr<Stream> Open(const std::string& name) const override { throw ResourceNotFoundException(name); }
};

} // namespace

const ResourceSource& ResMgr::DefaultSource() {
    static const auto& none = *new NoResources;
    return none;
}

} // namespace TavlenLauncher
