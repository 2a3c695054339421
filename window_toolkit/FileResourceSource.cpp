#include "FileResourceSource.h"

#include "FileStream.h"

namespace TavlenLauncher {

void FileResourceSource::Add(const std::string& name, const std::filesystem::path& file) {
    const std::lock_guard guard(lock);
    files[name] = file;
}

void FileResourceSource::Clear() {
    const std::lock_guard guard(lock);
    files.clear();
}

std::unique_ptr<Stream> FileResourceSource::Open(const std::string& name) const {
    std::filesystem::path file;
    {
        const std::lock_guard guard(lock);
        const auto found = files.find(name);
        if (found == files.end()) throw ResourceNotFoundException(name);
        file = found->second;
    }
    // Opened outside the lock: a slow file system holds up no other reader.
    return std::make_unique<FileStream>(file, FileStream::Mode::Read);
}

} // namespace TavlenLauncher
