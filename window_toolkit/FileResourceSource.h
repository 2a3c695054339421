#pragma once

#include "ResourceSource.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace TavlenLauncher {

// Files standing for resource names: for programs without embedded resources
// (the host tools, the tests) and for tools that read a package from a file.
// Names match exactly. Any thread may add, clear and open.
class FileResourceSource final : public ResourceSource {
public:
    // Makes the file stand for the name, in place of any earlier file.
    void Add(const std::string& name, const std::filesystem::path& file);
    void Clear();

    std::unique_ptr<Stream> Open(const std::string& name) const override;

private:
    mutable std::mutex lock;
    std::map<std::string, std::filesystem::path> files;
};

} // namespace TavlenLauncher
