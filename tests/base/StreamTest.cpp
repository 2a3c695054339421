/*
 * Tests Stream::ReadAll through a wrapper whose reported Length may be wrong and whose reads may
 * be short. The cases show that ReadAll reads until a read returns 0, starting from the current
 * position, rather than trusting Length.
 */
#include "MemoryStream.h"
#include "Stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using TavlenLauncher::MemoryStream;
using TavlenLauncher::Stream;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Numbered(std::size_t count) {
    Bytes bytes(count);
    // Because of i * 7 + 1, neighbouring bytes differ, so a byte that is dropped, repeated or
    // moved shows up in the comparison.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return bytes;
}

// A stream over bytes whose length answer may be wrong (a file that grew or
// shrank since it was measured) and whose reads may be short.
class UnsteadyStream final : public Stream {
public:
    UnsteadyStream(Bytes bytes, std::int64_t reportedLength, std::size_t largestRead)
        : inner(std::move(bytes)), reportedLength(reportedLength), largestRead(largestRead) {}

    std::size_t Read(std::span<std::uint8_t> buffer) override {
        // Each read is capped at largestRead bytes, so ReadAll must loop over short reads.
        return inner.Read(buffer.first(std::min(buffer.size(), largestRead)));
    }
    void Write(std::span<const std::uint8_t> data) override { inner.Write(data); }
    // The length reported is fixed when the stream is built and can differ from the true size
    // either way.
    std::int64_t Length() override { return reportedLength; }
    std::int64_t Position() override { return inner.Position(); }
    void Seek(std::int64_t offset) override { inner.Seek(offset); }
    void Close() override { inner.Close(); }

private:
    MemoryStream inner;
    std::int64_t reportedLength;
    std::size_t largestRead;
};

TEST(Stream, ReadAllGivesEveryByteFromThePositionToTheEnd) {
    const struct {
        const char* name;
        std::size_t size;
        std::int64_t reportedLength;
        std::size_t largestRead;
        std::int64_t start;
    } cases[] = {
        {"empty", 0, 0, 4096, 0},
        {"length right, whole reads", 10000, 10000, SIZE_MAX, 0},
        {"length right, short reads", 10000, 10000, 333, 0},
        {"from the middle", 10000, 10000, 333, 4321},
        {"at the end", 100, 100, 7, 100},
        {"grew since measured", 20000, 5000, 999, 0},
        {"grew from nothing", 9000, 0, 4096, 0},
        {"shrank since measured", 3000, 8000, 512, 0},
        {"length below the position", 3000, 1000, 512, 2000},
    };
    for (const auto& c : cases) {
        const Bytes bytes = Numbered(c.size);
        UnsteadyStream stream(bytes, c.reportedLength, c.largestRead);
        stream.Seek(c.start);
        // The expected bytes run from the start position to the true end, whatever Length claimed;
        // in the last case the claimed length of 1000 is even below the position of 2000.
        EXPECT_EQ(stream.ReadAll(), Bytes(bytes.begin() + c.start, bytes.end())) << c.name;
    }
}

} // namespace
