#include "FileStream.h"

#include <algorithm>
#include <cstring>

namespace TavlenLauncher {

namespace {

std::string PathText(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

FileStream::FileStream(const std::filesystem::path& path, Mode mode, std::size_t bufferSize)
    : path(path), mode(mode) {
    if (mode == Mode::Create) writeBuffer.resize(std::max<std::size_t>(bufferSize, 1));
    OpenNative(mode);
}

FileStream::~FileStream() {
    try {
        Close();
    } catch (...) {
        // A destructor cannot report a failed flush; callers that care call Close.
    }
}

void FileStream::RequireOpen(const char* operation) const {
    if (nativeHandle == -1)
        throw IOException(std::string("Cannot ") + operation + " a closed file: \"" + PathText(path) + "\"");
}

std::size_t FileStream::Read(std::span<std::uint8_t> buffer) {
    RequireOpen("read");
    if (mode != Mode::Read) throw IOException("File is not open for reading: \"" + PathText(path) + "\"");
    if (buffer.empty()) return 0;
    const std::size_t count = ReadNative(buffer);
    position += static_cast<std::int64_t>(count);
    return count;
}

void FileStream::Write(std::span<const std::uint8_t> data) {
    RequireOpen("write");
    if (mode != Mode::Create) throw IOException("File is not open for writing: \"" + PathText(path) + "\"");
    if (data.empty()) return;
    if (data.size() >= writeBuffer.size()) {
        // Large writes go straight to the file, in order after what is pending.
        Flush();
        WriteNative(data);
    } else {
        if (writeBuffered + data.size() > writeBuffer.size()) Flush();
        std::memcpy(writeBuffer.data() + writeBuffered, data.data(), data.size());
        writeBuffered += data.size();
    }
    position += static_cast<std::int64_t>(data.size());
}

void FileStream::Flush() {
    if (writeBuffered == 0) return;
    // Forget the pending bytes first: a failed flush must not repeat itself from
    // the destructor with the same bytes at another offset.
    const std::size_t count = writeBuffered;
    writeBuffered = 0;
    WriteNative(std::span<const std::uint8_t>(writeBuffer.data(), count));
}

std::int64_t FileStream::Length() {
    RequireOpen("get the length of");
    Flush();
    return LengthNative();
}

std::int64_t FileStream::Position() {
    return position;
}

void FileStream::Seek(std::int64_t offset) {
    RequireOpen("seek");
    Flush();
    position = SeekNative(offset);
}

void FileStream::Close() {
    if (nativeHandle == -1) return;
    try {
        Flush();
    } catch (...) {
        CloseNative();
        throw;
    }
    CloseNative();
}

} // namespace TavlenLauncher
