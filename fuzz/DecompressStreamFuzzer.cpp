// DecompressStream with buffer sizes, input reads and piece counts taken from
// the input, against a plain libzstd streaming loop over the same frame: the
// pieces together must be what the library decodes, and where the library
// fails, DecompressStream must fail with the library's error name.
#include "DecompressPlan.h"
#include "InvalidOperationException.h"
#include "ZstdDecompressor.h"
#include "ZstdTestSupport.h"

#include <zstd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using TavlenLauncher::InvalidOperationException;
using TavlenLauncher::ZSTD::ZstdDecompressor;

// Frames can claim far more content than they hold (one RLE block makes 128 KiB
// of four bytes): both sides stop past this much.
constexpr std::size_t kCap = 1u << 20;
constexpr std::size_t kLargestBlock = 128u << 10;

struct CapReached {};

// Keeps what it is given and stops the decompressor once it holds kCap bytes.
class CappedOutput final : public TavlenLauncher::Stream {
public:
    std::size_t Read(std::span<std::uint8_t>) override { return 0; }
    void Write(std::span<const std::uint8_t> data) override {
        const std::size_t room = kCap - bytes.size();
        bytes.insert(bytes.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(room, data.size())));
        if (data.size() >= room) throw CapReached{};
    }
    std::int64_t Length() override { return static_cast<std::int64_t>(bytes.size()); }
    std::int64_t Position() override { return Length(); }
    void Seek(std::int64_t) override { std::abort(); }
    void Close() override {}

    std::vector<std::uint8_t> bytes;
};

struct LibraryResult {
    // On an error, without what the failing call decoded: the library hands out
    // nothing of a call that fails.
    std::vector<std::uint8_t> content;
    std::string error;   // "ZSTD error: <name>", or empty
    bool ended = false;  // the frame or the input ended; false when stopped at the limit
    bool frameComplete = false;
};

// The library's streaming decoder over the whole frame in one input buffer,
// until the frame ends, an error, no more progress, or limit bytes.
LibraryResult LibraryDecode(std::span<const std::uint8_t> frame, std::size_t limit) {
    const TavlenLauncher::ZSTD::UniqueDCtx stream(ZSTD_createDStream());
    std::vector<std::uint8_t> scratch(kLargestBlock);
    ZSTD_inBuffer in{frame.data(), frame.size(), 0};
    LibraryResult result;
    while (result.content.size() < limit) {
        ZSTD_outBuffer out{scratch.data(), scratch.size(), 0};
        const std::size_t code = ZSTD_decompressStream(stream.get(), &out, &in);
        if (ZSTD_isError(code)) {
            result.error = std::string("ZSTD error: ") + ZSTD_getErrorName(code);
            break;
        }
        result.content.insert(result.content.end(), scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(out.pos));
        if (code == 0 || (in.pos == in.size && out.pos == 0)) {
            result.ended = true;
            result.frameComplete = code == 0;
            break;
        }
    }
    return result;
}

// The error, if any, of a plain libzstd loop that feeds the library the way
// DecompressStream does: input in reads of the same size, output buffers of the
// same size. Which error the library names can depend on those sizes (a frame
// that fits the output buffer whole is decoded on another path), so this is the
// loop whose verdict DecompressStream must repeat.
std::string LibraryErrorWithTheseBuffers(std::span<const std::uint8_t> frame, std::size_t readSize,
                                         std::size_t outputSize, std::size_t limit) {
    const TavlenLauncher::ZSTD::UniqueDCtx stream(ZSTD_createDStream());
    std::vector<std::uint8_t> scratch(outputSize);
    std::size_t offset = 0;
    std::size_t decoded = 0;
    bool filled = false;
    ZSTD_inBuffer in{frame.data(), 0, 0};
    std::string error;
    while (decoded < limit) {
        if (in.pos == in.size) {
            const std::size_t read = std::min(readSize, frame.size() - offset);
            if (read > 0) {
                in = {frame.data() + offset, read, 0};
                offset += read;
            } else if (!filled) {
                break;  // the input has ended and the library holds nothing more
            }
        }
        ZSTD_outBuffer out{scratch.data(), scratch.size(), 0};
        const std::size_t code = ZSTD_decompressStream(stream.get(), &out, &in);
        if (ZSTD_isError(code)) {
            error = std::string("ZSTD error: ") + ZSTD_getErrorName(code);
            break;
        }
        decoded += out.pos;
        filled = out.pos == out.size;
        if (code == 0) break;
    }
    return error;
}

[[noreturn]] void Fail(const char* what, std::size_t ours, const LibraryResult& library, const std::string& ourError) {
    std::fprintf(stderr, "%s: DecompressStream gave %zu bytes%s%s; the library %zu bytes%s%s\n", what, ours,
                 ourError.empty() ? "" : ", then ", ourError.c_str(), library.content.size(),
                 library.error.empty() ? "" : ", then ", library.error.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto plan = SkarnFuzz::DecompressPlan::Parse({data, size});
    if (!plan) return 0;

    // A native call of DecompressStream decodes up to its output buffer's length
    // before it hands anything out, besides what the library holds back (one
    // block): an error it meets lies no farther than that past what it delivered.
    const std::size_t outputBuffer =
        plan->outputBuffer != 0 ? plan->outputBuffer : ZstdDecompressor::DefaultOutputBufferSize;
    const LibraryResult library = LibraryDecode(plan->frame, kCap + outputBuffer + 2 * kLargestBlock);
    SkarnTest::ProbeStream input(plan->frame, plan->largestRead == 0 ? SIZE_MAX : plan->largestRead);
    CappedOutput output;
    std::string ourError;
    bool capped = false;
    try {
        ZstdDecompressor decompressor(input, plan->inputBuffer, plan->outputBuffer);
        for (std::size_t call = 0;; ++call) {
            const std::int64_t count = plan->pieces[call % plan->pieces.size()];
            const std::int64_t written = decompressor.DecompressStream(output, count);
            if (written < 0 || (count > 0 && written > count)) Fail("a piece of the wrong length", output.bytes.size(), library, "");
            // A short piece, or one without a limit, ends at the end of the frame or of the input.
            if (count <= 0 || written < count) break;
            // A piece that ends exactly with the frame says nothing of it: the next
            // call would go on with what follows the frame.
            if (library.frameComplete && output.bytes.size() == library.content.size()) break;
        }
    } catch (const CapReached&) {
        capped = true;
    } catch (const InvalidOperationException& error) {
        ourError = error.what();
    }

    const auto& ours = output.bytes;
    const std::size_t common = std::min(ours.size(), library.content.size());
    if (!std::equal(ours.begin(), ours.begin() + static_cast<std::ptrdiff_t>(common), library.content.begin()))
        Fail("different content", ours.size(), library, ourError);
    if (capped || (library.error.empty() && !library.ended)) return 0;
    if (ourError.empty() && library.error.empty()) {
        if (ours.size() != library.content.size()) Fail("content lost", ours.size(), library, ourError);
        return 0;
    }
    // An error on either side: the library fed as DecompressStream feeds it must
    // name the same one (or none).
    const std::size_t readSize = std::min<std::size_t>(
        plan->inputBuffer != 0 ? plan->inputBuffer : ZstdDecompressor::DefaultInputBufferSize,
        plan->largestRead != 0 ? plan->largestRead : SIZE_MAX);
    const std::string verdict =
        LibraryErrorWithTheseBuffers(plan->frame, readSize, outputBuffer, kCap + outputBuffer + 2 * kLargestBlock);
    if (ourError != verdict) Fail("a different error", ours.size(), {library.content, verdict}, ourError);
    if (ourError.empty() && ours.size() < library.content.size()) Fail("content lost", ours.size(), library, ourError);
    return 0;
}
