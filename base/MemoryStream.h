#pragma once

#include "Stream.h"

#include <vector>

namespace TavlenLauncher {

// A stream over bytes in memory. Either it owns a growable buffer that it can
// read and write, or it is a read-only view of bytes that live elsewhere (an
// embedded resource in the loaded image): the view never copies them.
class MemoryStream final : public Stream {
public:
    // An empty, writable stream.
    MemoryStream() = default;
    // A writable stream that starts with a copy of bytes, positioned at 0.
    explicit MemoryStream(std::vector<std::uint8_t> bytes);
    // A read-only view; the bytes must outlive the stream.
    static MemoryStream View(std::span<const std::uint8_t> bytes);

    MemoryStream(MemoryStream&& other) noexcept;
    MemoryStream& operator=(MemoryStream&&) = delete;

    std::size_t Read(std::span<std::uint8_t> buffer) override;
    void Write(std::span<const std::uint8_t> data) override;
    std::int64_t Length() override;
    std::int64_t Position() override;
    void Seek(std::int64_t offset) override;
    void Close() override;

    // The bytes written so far (owning streams) or viewed.
    std::span<const std::uint8_t> Bytes() const;

private:
    struct ViewTag {};
    MemoryStream(ViewTag, std::span<const std::uint8_t> bytes);

    std::vector<std::uint8_t> owned;
    std::span<const std::uint8_t> view;
    bool isView = false;
    bool closed = false;
    std::size_t position = 0;
};

} // namespace TavlenLauncher
