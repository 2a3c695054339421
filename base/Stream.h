#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace TavlenLauncher {

// A stream failed to read, write, seek or open. The message names what failed.
class IOException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The byte stream that embedded resources, files and the decompressor's input
// and output share. Not thread-safe: one thread uses a stream at a time.
class Stream {
public:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream() = default;

    // Reads up to buffer.size() bytes into buffer; returns how many were read,
    // 0 only at the end of the stream (or for an empty buffer).
    virtual std::size_t Read(std::span<std::uint8_t> buffer) = 0;

    // Writes all of data or throws.
    virtual void Write(std::span<const std::uint8_t> data) = 0;

    // Total length of the stream in bytes.
    virtual std::int64_t Length() = 0;

    // Current position from the start of the stream.
    virtual std::int64_t Position() = 0;

    // Moves the position by offset bytes relative to where it stands.
    virtual void Seek(std::int64_t offset) = 0;

    // Flushes what is pending and releases the underlying object. Idempotent;
    // the destructor closes a stream that is still open.
    virtual void Close() = 0;

    // Every byte from the position to the end: reads until Read gives 0. The
    // length is taken as a hint only, so a file that shrinks or grows while it
    // is read gives what was there.
    std::vector<std::uint8_t> ReadAll();
};

} // namespace TavlenLauncher
