/*
 * Implements the in-memory Stream in two modes: an owned vector that Write grows, or a span view
 * that only Read and Seek use. Bytes picks which of the two backs the stream, and position indexes
 * into it for every read and write.
 */
#include "MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace TavlenLauncher {

MemoryStream::MemoryStream(std::vector<std::uint8_t> bytes) : owned(std::move(bytes)) {}

MemoryStream::MemoryStream(ViewTag, std::span<const std::uint8_t> bytes) : view(bytes), isView(true) {}

MemoryStream MemoryStream::View(std::span<const std::uint8_t> bytes) {
    return MemoryStream(ViewTag{}, bytes);
}

// The moved-from stream is marked closed, so later reads, writes and seeks on it throw instead of
// working on an emptied buffer.
MemoryStream::MemoryStream(MemoryStream&& other) noexcept
    : owned(std::move(other.owned)), view(other.view), isView(other.isView), closed(other.closed),
      position(other.position) {
    other.closed = true;
}

std::span<const std::uint8_t> MemoryStream::Bytes() const {
    return isView ? view : std::span<const std::uint8_t>(owned);
}

std::size_t MemoryStream::Read(std::span<std::uint8_t> buffer) {
    if (closed) throw IOException("Cannot read a closed stream");
    const auto bytes = Bytes();
    // A position past the end, reached through Seek, reads nothing.
    if (position >= bytes.size()) return 0;
    const std::size_t count = std::min(buffer.size(), bytes.size() - position);
    if (count != 0) std::memcpy(buffer.data(), bytes.data() + position, count);
    position += count;
    return count;
}

void MemoryStream::Write(std::span<const std::uint8_t> data) {
    if (closed) throw IOException("Cannot write a closed stream");
    if (isView) throw IOException("Stream does not support writing");
    if (data.empty()) return;
    // Writing past the end resizes the vector, which fills the gap with zeros: at position 10 over
    // 4 bytes, writing 2 bytes grows it to 12, with bytes 4 to 9 zero.
    const std::size_t end = position + data.size();
    if (end > owned.size()) owned.resize(end);
    std::memcpy(owned.data() + position, data.data(), data.size());
    position = end;
}

std::int64_t MemoryStream::Length() {
    return static_cast<std::int64_t>(Bytes().size());
}

std::int64_t MemoryStream::Position() {
    return static_cast<std::int64_t>(position);
}

void MemoryStream::Seek(std::int64_t offset) {
    if (closed) throw IOException("Cannot seek a closed stream");
    const auto target = static_cast<std::int64_t>(position) + offset;
    if (target < 0) throw IOException("Attempted to seek before the beginning of the stream");
    // Seeking past the end is allowed, as for files: a read there returns 0 and
    // a write fills the gap with zeros.
    position = static_cast<std::size_t>(target);
}

void MemoryStream::Close() {
    closed = true;
}

} // namespace TavlenLauncher
