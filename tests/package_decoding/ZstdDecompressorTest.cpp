#include "InvalidOperationException.h"
#include "MemoryStream.h"
#include "ZstdDecompressor.h"
#include "ZstdNative.h"
#include "ZstdTestSupport.h"

#include <gtest/gtest.h>
#include <zstd_errors.h>

#include <random>
#include <string>
#include <vector>

using SkarnTest::CompressibleBytes;
using SkarnTest::FrameOptions;
using SkarnTest::MakeFrame;
using SkarnTest::PatternBytes;
using SkarnTest::ProbeStream;
using TavlenLauncher::InvalidOperationException;
using TavlenLauncher::IOException;
using TavlenLauncher::MemoryStream;
using TavlenLauncher::ZSTD::ZstdDecompressor;

namespace {

std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t count) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

std::vector<std::uint8_t> Written(const MemoryStream& stream) {
    return {stream.Bytes().begin(), stream.Bytes().end()};
}

// What one call must return when `remaining` content bytes are left.
std::int64_t ExpectedPiece(std::int64_t count, std::size_t remaining) {
    const auto rest = static_cast<std::int64_t>(remaining);
    return count > 0 ? std::min(count, rest) : rest;
}

// Decodes with the given counts and checks every piece against the content.
void CheckPieces(const std::vector<std::uint8_t>& content, ZstdDecompressor& decompressor,
                 const std::vector<std::int64_t>& counts, const std::string& label) {
    std::size_t offset = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        MemoryStream piece;
        const std::int64_t expected = ExpectedPiece(counts[i], content.size() - offset);
        ASSERT_EQ(decompressor.DecompressStream(piece, counts[i]), expected) << label << ", call " << i;
        ASSERT_EQ(Written(piece), Slice(content, offset, static_cast<std::size_t>(expected))) << label << ", call " << i;
        offset += static_cast<std::size_t>(expected);
    }
}

// The library's own streaming decoder over a whole frame in one input buffer,
// drained until it makes no more progress: what it decodes, and its error code
// (no_error when it decodes without one).
struct LibraryResult {
    std::vector<std::uint8_t> content;
    ZSTD_ErrorCode error = ZSTD_error_no_error;
};

LibraryResult LibraryDecode(const std::vector<std::uint8_t>& frame) {
    const TavlenLauncher::ZSTD::UniqueDCtx stream(ZSTD_createDStream());
    std::vector<std::uint8_t> scratch(1 << 20);
    ZSTD_inBuffer in{frame.data(), frame.size(), 0};
    LibraryResult result;
    for (;;) {
        ZSTD_outBuffer out{scratch.data(), scratch.size(), 0};
        const std::size_t code = ZSTD_decompressStream(stream.get(), &out, &in);
        if (ZSTD_isError(code)) {
            result.error = ZSTD_getErrorCode(code);
            break;
        }
        result.content.insert(result.content.end(), scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(out.pos));
        if (code == 0 || (in.pos == in.size && out.pos == 0)) break;
    }
    return result;
}

ZSTD_ErrorCode LibraryVerdict(const std::vector<std::uint8_t>& frame) { return LibraryDecode(frame).error; }

std::string ExpectedMessage(ZSTD_ErrorCode code) {
    return std::string("ZSTD error: ") + ZSTD_getErrorString(code);
}

} // namespace

TEST(ZstdDecompressor, ConsecutiveCallsWriteConsecutivePieces) {
    const auto content = PatternBytes(100);
    const auto frame = MakeFrame(content);
    const struct {
        const char* name;
        std::vector<std::int64_t> counts;
    } cases[] = {
        {"5 then 7, then the rest", {5, 7, 0}},
        {"more than the frame holds", {150, 1}},
        {"count 0 means everything", {0, 0}},
        {"a negative count means everything", {-1, 3}},
        {"a very negative count", {INT64_MIN, 5}},
        {"exactly the frame", {100, 100}},
        {"one byte short, then past the end", {99, 5, 1}},
        {"byte by byte", std::vector<std::int64_t>(101, 1)},
    };
    for (const auto& c : cases) {
        ProbeStream input(frame);
        ZstdDecompressor decompressor(input);
        CheckPieces(content, decompressor, c.counts, c.name);
    }
}

TEST(ZstdDecompressor, CountsCoveredByLeftoversReadNoInput) {
    const auto content = PatternBytes(100);
    const auto frame = MakeFrame(content);
    ProbeStream input(frame);
    ZstdDecompressor decompressor(input);
    MemoryStream output;
    ASSERT_EQ(decompressor.DecompressStream(output, 5), 5);
    const int readsAfterFirst = input.reads;
    EXPECT_EQ(decompressor.DecompressStream(output, 7), 7);
    EXPECT_EQ(decompressor.DecompressStream(output, 88), 88);
    EXPECT_EQ(input.reads, readsAfterFirst);
    EXPECT_EQ(Written(output), content);
}

TEST(ZstdDecompressor, ContentLargerThanTheOutputBufferIsDeliveredWhole) {
    // A frame that ends in a block the output buffer's end cuts in two, with
    // nothing after the frame: the decoder holds the block's tail when the input
    // has already ended.
    constexpr std::size_t outputBuffer = 16u * 1024 * 1024;
    const struct {
        const char* name;
        std::size_t length;
        std::vector<std::int64_t> counts;
    } cases[] = {
        {"all at once", outputBuffer + 64 * 1024 + 3, {0}},
        {"in 5 MiB pieces", outputBuffer + 64 * 1024 + 3, {5 << 20, 5 << 20, 5 << 20, 5 << 20, 1}},
        {"exactly the buffer", outputBuffer, {0, 1}},
    };
    for (const auto& c : cases) {
        // Compressible enough that the whole frame arrives in the first read.
        auto content = CompressibleBytes(c.length);
        for (std::size_t i = 0; i < content.size(); i += 4096) content[i] = 'Z';
        const auto frame = MakeFrame(content, {.level = 1});
        ProbeStream input(frame);
        ZstdDecompressor decompressor(input);
        CheckPieces(content, decompressor, c.counts, c.name);
    }
}

TEST(ZstdDecompressor, WhatTheLibraryHoldsWhenTheInputEndsIsDelivered) {
    // When a native call fills the output buffer, the library keeps the rest of
    // the block it decoded; if that call also used up the input, only a call with
    // no input hands those bytes over. Without a finished frame the library keeps
    // no input byte back to signal that it still holds some.
    const auto checksummed = [](std::size_t length) {
        auto frame = MakeFrame(CompressibleBytes(length, 11), {.level = 1, .checksum = true});
        frame.resize(frame.size() - 4);  // every content byte present, the checksum missing
        return frame;
    };
    // Magic number, frame header descriptor (no content size), window descriptor
    // (1 MiB), then a raw last block that claims 10 bytes and brings 4.
    const std::vector<std::uint8_t> rawBlockCutShort = {0x28, 0xB5, 0x2F, 0xFD, 0x00, (20 - 10) << 3,
                                                        (10 << 3) | 1, 0x00, 0x00, 'a', 'b', 'c', 'd'};
    const struct {
        const char* name;
        std::vector<std::uint8_t> frame;
        std::uint32_t inputBuffer;
        std::uint32_t outputBuffer;
        std::vector<std::int64_t> counts;
        std::size_t expectedLength;
    } cases[] = {
        {"a 16 MiB + 64 KiB entry without the frame's checksum", checksummed((16u << 20) + (64u << 10)), 0, 0,
         {(16 << 20) + (64 << 10)}, (16u << 20) + (64u << 10)},
        {"the same, the rest in one call", checksummed((16u << 20) + (64u << 10)), 0, 0, {0},
         (16u << 20) + (64u << 10)},
        {"a raw block cut short, 3-byte output buffer", rawBlockCutShort, 100, 3, {0}, 4},
        {"a raw block cut short, pieces of 1", rawBlockCutShort, 100, 3, {1, 1, 1, 1}, 4},
    };
    for (const auto& c : cases) {
        const auto expected = LibraryDecode(c.frame);
        ASSERT_EQ(expected.error, ZSTD_error_no_error) << c.name;
        ASSERT_EQ(expected.content.size(), c.expectedLength) << c.name << ": the library itself decodes otherwise";
        ProbeStream input(c.frame);
        ZstdDecompressor decompressor(input, c.inputBuffer, c.outputBuffer);
        auto counts = c.counts;
        counts.push_back(1);  // past the end: nothing
        CheckPieces(expected.content, decompressor, counts, c.name);
    }
}

TEST(ZstdDecompressor, RandomSplitsOfInputOutputAndPiecesDeliverTheContent) {
    std::mt19937_64 random(42);
    const int levels[] = {-5, 1, 3, 9};
    for (int round = 0; round < 60; ++round) {
        const bool tinyBuffers = round % 2 == 0;
        std::uniform_int_distribution<std::size_t> lengthOf(0, tinyBuffers ? 20000 : 400000);
        const auto content = round % 3 == 0 ? PatternBytes(lengthOf(random), round) : CompressibleBytes(lengthOf(random), round);
        const auto frame = MakeFrame(content, {.level = levels[round % 4]});

        std::uniform_int_distribution<std::uint32_t> bufferOf(1, 4096);
        const std::uint32_t inputBuffer = tinyBuffers ? bufferOf(random) : 0;
        const std::uint32_t outputBuffer = tinyBuffers ? bufferOf(random) : 0;
        std::uniform_int_distribution<std::size_t> readOf(1, 70000);
        ProbeStream input(frame, readOf(random));
        ZstdDecompressor decompressor(input, inputBuffer, outputBuffer);

        std::uniform_int_distribution<std::int64_t> pieceOf(1, 9000);
        std::vector<std::int64_t> counts;
        std::int64_t planned = 0;
        while (planned < static_cast<std::int64_t>(content.size())) {
            counts.push_back(pieceOf(random));
            planned += counts.back();
        }
        // Sometimes the rest in one "everything" call.
        if (round % 5 == 0 && counts.size() > 1) counts.back() = 0;
        counts.push_back(1); // past the end: nothing
        CheckPieces(content, decompressor, counts,
                    "round " + std::to_string(round) + ", " + std::to_string(content.size()) + " bytes, buffers " +
                        std::to_string(inputBuffer) + "/" + std::to_string(outputBuffer));
    }
}

TEST(ZstdDecompressor, TruncatedInputReturnsWhatWasDecodableThenZero) {
    // Incompressible content makes every cut land inside block data.
    const auto content = PatternBytes(300000);
    const auto frame = MakeFrame(content);
    const std::size_t cuts[] = {0, 1, 4, 5, 9, frame.size() / 3, frame.size() / 2, frame.size() - 1};
    for (const std::size_t cut : cuts) {
        ProbeStream input(std::span<const std::uint8_t>(frame.data(), cut));
        ZstdDecompressor decompressor(input);
        MemoryStream output;
        const std::int64_t decoded = decompressor.DecompressStream(output, 0);
        EXPECT_LT(decoded, static_cast<std::int64_t>(content.size())) << "cut at " << cut;
        EXPECT_EQ(Written(output), Slice(content, 0, static_cast<std::size_t>(decoded))) << "cut at " << cut;
        EXPECT_EQ(decompressor.DecompressStream(output, 0), 0) << "cut at " << cut;
        EXPECT_EQ(decompressor.DecompressStream(output, 10), 0) << "cut at " << cut;
    }
}

TEST(ZstdDecompressor, StopsAtTheEndOfTheFrameAndGoesOnWithWhatFollows) {
    const auto first = PatternBytes(5000, 1);
    const auto second = CompressibleBytes(7000, 2);
    auto twoFrames = MakeFrame(first);
    const auto secondFrame = MakeFrame(second);
    twoFrames.insert(twoFrames.end(), secondFrame.begin(), secondFrame.end());
    // However the calls cut the first frame's content, the call that hands out
    // its last byte stops there, even when that byte was decoded by an earlier call.
    const struct {
        const char* name;
        std::vector<std::int64_t> counts;
    } cuts[] = {
        {"a count beyond the first frame", {6000}},
        {"the last byte left over from the call that ended the frame", {4999, 2}},
        {"the last byte alone", {4999, 1}},
        {"exactly the first frame", {5000}},
        {"no limit", {0}},
    };
    for (const auto& cut : cuts) {
        ProbeStream input(twoFrames);
        ZstdDecompressor decompressor(input);
        CheckPieces(first, decompressor, cut.counts, cut.name);
        CheckPieces(second, decompressor, {0}, std::string("the second frame after ") + cut.name);
    }

    auto frameAndJunk = MakeFrame(first);
    const std::string junk = "not a zstd frame";
    frameAndJunk.insert(frameAndJunk.end(), junk.begin(), junk.end());
    ProbeStream input(frameAndJunk);
    ZstdDecompressor decompressor(input);
    CheckPieces(first, decompressor, {0}, "frame followed by junk");
    MemoryStream output;
    try {
        decompressor.DecompressStream(output, 0);
        FAIL() << "the junk after the frame was accepted";
    } catch (const InvalidOperationException& error) {
        EXPECT_EQ(std::string(error.what()), ExpectedMessage(ZSTD_error_prefix_unknown));
    }
}

// Bad frames that must keep failing the same way. Each is made here from a good
// frame or by hand, so the corpus cannot go stale; the library's one-shot
// decoder is asked for its verdict too, so the expectation is its own.
TEST(ZstdDecompressor, BadFramesFailWithTheLibrarysErrorName) {
    const auto content = CompressibleBytes(50000, 3);
    const auto good = MakeFrame(content);
    const auto withChecksum = MakeFrame(content, {.checksum = true});
    const auto flip = [](std::vector<std::uint8_t> frame, std::size_t index, std::uint8_t mask) {
        frame.at(index) ^= mask;
        return frame;
    };
    // Magic number, then a frame header descriptor (no content size, not single
    // segment), then a window descriptor, then one raw last block of one byte.
    const auto handMade = [](std::uint8_t descriptor, std::uint8_t window, std::uint8_t blockType) {
        const std::uint32_t blockHeader = 1u | (static_cast<std::uint32_t>(blockType) << 1) | (1u << 3);
        return std::vector<std::uint8_t>{0x28, 0xB5, 0x2F, 0xFD, descriptor, window,
                                         static_cast<std::uint8_t>(blockHeader), static_cast<std::uint8_t>(blockHeader >> 8),
                                         static_cast<std::uint8_t>(blockHeader >> 16), 'x'};
    };
    const struct {
        const char* name;
        std::vector<std::uint8_t> frame;
        ZSTD_ErrorCode expected;
    } corpus[] = {
        {"bad magic", flip(good, 0, 0xFF), ZSTD_error_prefix_unknown},
        {"reserved header bit", flip(good, 4, 0x08), ZSTD_error_frameParameter_unsupported},
        {"window of 2^28 bytes", handMade(0x00, (28 - 10) << 3, 0), ZSTD_error_frameParameter_windowTooLarge},
        {"reserved block type", handMade(0x00, (20 - 10) << 3, 3), ZSTD_error_corruption_detected},
        {"checksum mismatch", flip(withChecksum, withChecksum.size() - 1, 0x01), ZSTD_error_checksum_wrong},
    };
    for (const auto& c : corpus) {
        ASSERT_EQ(LibraryVerdict(c.frame), c.expected) << c.name << ": the library's own verdict differs";

        ProbeStream input(c.frame);
        ZstdDecompressor decompressor(input);
        MemoryStream output;
        try {
            decompressor.DecompressStream(output, 0);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const InvalidOperationException& error) {
            EXPECT_EQ(std::string(error.what()), ExpectedMessage(c.expected)) << c.name;
        }
    }
}

TEST(ZstdDecompressor, OutputStreamErrorsPropagate) {
    class FailingOutput final : public TavlenLauncher::Stream {
    public:
        std::size_t Read(std::span<std::uint8_t>) override { return 0; }
        void Write(std::span<const std::uint8_t>) override { throw IOException("disk full"); }
        std::int64_t Length() override { return 0; }
        std::int64_t Position() override { return 0; }
        void Seek(std::int64_t) override {}
        void Close() override {}
    } output;
    const auto frame = MakeFrame(PatternBytes(100));
    ProbeStream input(frame);
    ZstdDecompressor decompressor(input);
    EXPECT_THROW(decompressor.DecompressStream(output, 0), IOException);
}

TEST(ZstdDecompressor, DisposeIsIdempotentAndEndsUse) {
    const auto frame = MakeFrame(PatternBytes(100));
    ProbeStream input(frame);
    ZstdDecompressor decompressor(input);
    decompressor.Dispose();
    decompressor.Dispose(); // a second free of the context would fail under the address sanitizer
    MemoryStream output;
    EXPECT_THROW(decompressor.DecompressStream(output, 0), InvalidOperationException);
    EXPECT_EQ(input.reads, 0);
}

TEST(ZstdDecompressor, BufferSizesOf2GiBOrMoreAreRefused) {
    MemoryStream input;
    EXPECT_THROW(ZstdDecompressor(input, 0x80000000u, 0), std::invalid_argument);
    EXPECT_THROW(ZstdDecompressor(input, 0, 0xFFFFFFFFu), std::invalid_argument);
}

