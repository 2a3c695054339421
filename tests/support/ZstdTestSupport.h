#pragma once

// Frames and streams for the decompressor tests: frames are made with the zstd
// library's own encoder (through the package writer), and the input stream
// records how it is used.
#include "MemoryStream.h"
#include "PackageWriter.h"
#include "TestPattern.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace SkarnTest {

// The package's frames (window log 27, no content size, no checksum) by default.
using FrameOptions = SkarnPack::FrameSettings;
inline std::vector<std::uint8_t> MakeFrame(std::span<const std::uint8_t> content, const FrameOptions& options = {}) {
    return SkarnPack::CompressFrame(content, options);
}

// Content that compresses somewhat, like installed files: random words from a
// small alphabet with repeats.
inline std::vector<std::uint8_t> CompressibleBytes(std::size_t length, std::uint64_t seed = 7) {
    auto bytes = PatternBytes(length, seed);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>('a' + bytes[i] % 12);
    return bytes;
}

// A read-only input stream that counts its reads, can hand out short reads, and
// refuses the operations the decompressor must never use on its input.
class ProbeStream final : public TavlenLauncher::Stream {
public:
    explicit ProbeStream(std::span<const std::uint8_t> bytes, std::size_t largestRead = SIZE_MAX)
        : inner(TavlenLauncher::MemoryStream::View(bytes)), largestRead(largestRead) {}

    std::size_t Read(std::span<std::uint8_t> buffer) override {
        ++reads;
        return inner.Read(buffer.first(std::min(buffer.size(), largestRead)));
    }
    void Write(std::span<const std::uint8_t>) override { throw std::logic_error("the input was written"); }
    std::int64_t Length() override { return inner.Length(); }
    std::int64_t Position() override { return inner.Position(); }
    void Seek(std::int64_t) override { throw std::logic_error("the input was sought"); }
    void Close() override { throw std::logic_error("the input was closed"); }

    int reads = 0;

private:
    TavlenLauncher::MemoryStream inner;
    std::size_t largestRead;
};

} // namespace SkarnTest
