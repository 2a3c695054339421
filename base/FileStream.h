#pragma once

#include "Stream.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace TavlenLauncher {

// A file opened either for reading or for writing (created or truncated).
// Writes go through a small buffer so that many little writes cost few system
// calls; a write at least as large as the buffer skips it. Reads are not
// buffered: every caller already reads in large pieces.
class FileStream final : public Stream {
public:
    // Read: shared for reading, must exist. Create: shared for reading, created or truncated.
    enum class Mode { Read, Create };

    // Throws IOException naming the path and the system's reason.
    FileStream(const std::filesystem::path& path, Mode mode, std::size_t bufferSize = 4096);
    ~FileStream() override;

    std::size_t Read(std::span<std::uint8_t> buffer) override;
    void Write(std::span<const std::uint8_t> data) override;
    std::int64_t Length() override;
    std::int64_t Position() override;
    void Seek(std::int64_t offset) override;
    void Close() override;

private:
    void RequireOpen(const char* operation) const;
    void Flush();
    // The platform halves below are defined in win/FileStream.cpp and posix/FileStream.cpp.
    void OpenNative(Mode mode);
    std::size_t ReadNative(std::span<std::uint8_t> buffer);
    void WriteNative(std::span<const std::uint8_t> data);
    std::int64_t SeekNative(std::int64_t offset); // returns the new position
    std::int64_t LengthNative();
    void CloseNative();
    [[noreturn]] void Fail(const std::string& what, int errorCode) const;

    std::filesystem::path path;
    Mode mode;
    // A HANDLE on Windows, a file descriptor elsewhere; -1 when closed.
    std::intptr_t nativeHandle = -1;
    std::vector<std::uint8_t> writeBuffer;
    std::size_t writeBuffered = 0;
    std::int64_t position = 0; // of the next byte read or written, pending bytes included
};

} // namespace TavlenLauncher
