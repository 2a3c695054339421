/*
 * POSIX halves of FileStream over a file descriptor kept in nativeHandle. Each call retries or
 * loops around its system call, and Fail turns a failure into an IOException naming the path and
 * strerror's text.
 */
#include "FileStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TavlenLauncher {

void FileStream::Fail(const std::string& what, int errorCode) const {
    throw IOException(what + " \"" + reinterpret_cast<const char*>(path.u8string().c_str()) +
                      "\": " + std::strerror(errorCode));
}

void FileStream::OpenNative(Mode openMode) {
    const int flags = openMode == Mode::Read ? O_RDONLY : (O_WRONLY | O_CREAT | O_TRUNC);
    // O_CLOEXEC keeps the descriptor out of processes started later; mode 0644 applies only when
    // the file is created.
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (descriptor < 0) Fail(openMode == Mode::Read ? "Cannot open file" : "Cannot create file", errno);
    nativeHandle = descriptor;
}

std::size_t FileStream::ReadNative(std::span<std::uint8_t> buffer) {
    for (;;) {
        const ssize_t count = ::read(static_cast<int>(nativeHandle), buffer.data(), buffer.size());
        if (count >= 0) return static_cast<std::size_t>(count);
        // A read interrupted by a signal is retried, not reported.
        if (errno != EINTR) Fail("Cannot read file", errno);
    }
}

void FileStream::WriteNative(std::span<const std::uint8_t> data) {
    while (!data.empty()) {
        const ssize_t count = ::write(static_cast<int>(nativeHandle), data.data(), data.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            Fail("Cannot write file", errno);
        }
        // write may take fewer bytes than asked, so the rest goes on the next turn of the loop.
        data = data.subspan(static_cast<std::size_t>(count));
    }
}

std::int64_t FileStream::SeekNative(std::int64_t offset) {
    // SEEK_CUR makes the offset relative to where the descriptor stands, as Stream::Seek requires.
    const off_t result = ::lseek(static_cast<int>(nativeHandle), static_cast<off_t>(offset), SEEK_CUR);
    if (result < 0) Fail("Cannot seek in file", errno);
    return static_cast<std::int64_t>(result);
}

std::int64_t FileStream::LengthNative() {
    struct stat status {};
    if (::fstat(static_cast<int>(nativeHandle), &status) != 0) Fail("Cannot get the length of file", errno);
    return static_cast<std::int64_t>(status.st_size);
}

void FileStream::CloseNative() {
    const int descriptor = static_cast<int>(nativeHandle);
    // The handle is cleared before close, so that even when close fails the stream counts as
    // closed and is not closed again.
    nativeHandle = -1;
    if (::close(descriptor) != 0 && errno != EINTR) Fail("Cannot close file", errno);
}

} // namespace TavlenLauncher
