#pragma once

#include "Stream.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace TavlenLauncher {

// A name that is not a resource.
class ResourceNotFoundException : public std::runtime_error {
public:
    explicit ResourceNotFoundException(const std::string& name)
        : std::runtime_error("Resource " + name + " not exist!") {}
};

// Where ResMgr's named resources come from: the executable's embedded resources by
// default; a tool or a test installs another (ResMgr::SetSource).
class ResourceSource {
public:
    virtual ~ResourceSource() = default;

    // A new read-only, seekable stream over the resource's bytes; the caller owns
    // it. Throws ResourceNotFoundException for a name it does not hold. Any thread
    // may call this.
    virtual std::unique_ptr<Stream> Open(const std::string& name) const = 0;
};

} // namespace TavlenLauncher
