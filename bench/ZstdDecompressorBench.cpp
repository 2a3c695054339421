// Splitting one frame with DecompressStream in 1 MiB pieces against a plain
// ZSTD_decompressStream loop into memory, over the same frame in the same run.
#include "MemoryStream.h"
#include "PackageWriter.h"
#include "ZstdDecompressor.h"

#include <benchmark/benchmark.h>
#include <zstd.h>

#include <cstring>
#include <vector>

namespace {

// 64 MiB of content: the output buffers are sized to it, and each benchmark checks that it gets
// exactly this many bytes back.
constexpr std::size_t ContentLength = 64u << 20;

// Text-like content with repeats, like installed files.
const std::vector<std::uint8_t>& Content() {
    // Built once on first call and shared by all four benchmarks, so building it is never timed.
    // Each step reads the top four bits. Values 0 to 2 (3 in 16) give a byte taken from bit 20 up;
    // the rest give a letter from 'a' to 'h' from the top three bits, so most bytes repeat a small
    // alphabet.
    static const std::vector<std::uint8_t> content = [] {
        std::vector<std::uint8_t> bytes(ContentLength);
        std::uint32_t state = 99;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            state = state * 1664525u + 1013904223u;
            bytes[i] = (state >> 28) < 3 ? static_cast<std::uint8_t>(state >> 20) : static_cast<std::uint8_t>('a' + (state >> 29));
        }
        return bytes;
    }();
    return content;
}

const std::vector<std::uint8_t>& Frame() {
    // Compressed once, on first use, and then decoded by every benchmark.
    static const std::vector<std::uint8_t> frame = SkarnPack::CompressFrame(Content());
    return frame;
}

// Output into preallocated memory, as the plain loop has.
class MemorySink final : public TavlenLauncher::Stream {
public:
    explicit MemorySink(std::vector<std::uint8_t>& target) : target(target) {}
    // The sink is only written to: a read yields nothing, and Seek and Close do nothing.
    std::size_t Read(std::span<std::uint8_t>) override { return 0; }
    void Write(std::span<const std::uint8_t> data) override {
        // There is no bounds check: the target must already hold the whole output, here
        // ContentLength bytes.
        std::memcpy(target.data() + position, data.data(), data.size());
        position += data.size();
    }
    std::int64_t Length() override { return static_cast<std::int64_t>(position); }
    std::int64_t Position() override { return static_cast<std::int64_t>(position); }
    void Seek(std::int64_t) override {}
    void Close() override {}

private:
    std::vector<std::uint8_t>& target;
    std::size_t position = 0;
};

// Calls DecompressStream with 1 << 20 again and again and sums what each call reports written,
// stopping at the first call that reports zero.
std::int64_t DecodeInPieces(TavlenLauncher::ZSTD::ZstdDecompressor& decompressor, std::vector<std::uint8_t>& output) {
    // A fresh sink for each decode writes from the front of output, so the same buffer is reused
    // on each iteration.
    MemorySink sink(output);
    std::int64_t total = 0;
    for (;;) {
        const std::int64_t written = decompressor.DecompressStream(sink, 1 << 20);
        if (written == 0) return total;
        total += written;
    }
}

// Steady state: one decompressor whose buffers are already in use, decoding the
// frame again from the rewound input (the frame ends where the input ends, so
// the decompressor starts over with a fresh read).
void OursInPieces(benchmark::State& state) {
    const auto& frame = Frame();
    std::vector<std::uint8_t> output(ContentLength);
    auto input = TavlenLauncher::MemoryStream::View(frame);
    TavlenLauncher::ZSTD::ZstdDecompressor decompressor(input);
    for (auto _ : state) {
        // Moves the view back by its own position, to the start, so the next decode reads the
        // frame from its first byte.
        input.Seek(-input.Position());
        if (DecodeInPieces(decompressor, output) != static_cast<std::int64_t>(ContentLength))
            state.SkipWithError("short output");
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(ContentLength));
}

std::size_t PlainDecode(ZSTD_DStream* stream, const std::vector<std::uint8_t>& frame, std::vector<std::uint8_t>& output,
                        benchmark::State& state) {
    // The whole frame is given as input at once, and the output has room for all of it, so the
    // loop ends only on an error or when the frame is done.
    ZSTD_inBuffer in{frame.data(), frame.size(), 0};
    ZSTD_outBuffer out{output.data(), output.size(), 0};
    for (;;) {
        const std::size_t result = ZSTD_decompressStream(stream, &out, &in);
        if (ZSTD_isError(result)) {
            state.SkipWithError(ZSTD_getErrorName(result));
            break;
        }
        // A result of zero means the frame is fully decoded and flushed.
        if (result == 0) break;
    }
    return out.pos;
}

void PlainLoop(benchmark::State& state) {
    const auto& frame = Frame();
    std::vector<std::uint8_t> output(ContentLength);
    const TavlenLauncher::ZSTD::UniqueDCtx stream(ZSTD_createDStream());
    for (auto _ : state) {
        // Resetting only the session keeps the context's parameters and buffers, so each iteration
        // decodes from the frame's start without new setup.
        ZSTD_DCtx_reset(stream.get(), ZSTD_reset_session_only);
        if (PlainDecode(stream.get(), frame, output, state) != ContentLength) state.SkipWithError("short output");
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(ContentLength));
}

// The same with everything made per frame, as the installer does: our
// decompressor with its two fresh buffers against a fresh decompression stream.
void OursInPiecesWithSetUp(benchmark::State& state) {
    const auto& frame = Frame();
    std::vector<std::uint8_t> output(ContentLength);
    // The view and the decompressor are built inside the timed loop, so their setup and their
    // teardown are part of each iteration.
    for (auto _ : state) {
        auto input = TavlenLauncher::MemoryStream::View(frame);
        TavlenLauncher::ZSTD::ZstdDecompressor decompressor(input);
        if (DecodeInPieces(decompressor, output) != static_cast<std::int64_t>(ContentLength))
            state.SkipWithError("short output");
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(ContentLength));
}

void PlainLoopWithSetUp(benchmark::State& state) {
    const auto& frame = Frame();
    std::vector<std::uint8_t> output(ContentLength);
    for (auto _ : state) {
        {
            // Created and freed inside the timed loop, in a block of its own so that the free is
            // timed too, like our decompressor built per iteration.
            const TavlenLauncher::ZSTD::UniqueDCtx stream(ZSTD_createDStream());
            if (PlainDecode(stream.get(), frame, output, state) != ContentLength) state.SkipWithError("short output");
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(ContentLength));
}

} // namespace

// Millisecond units suit one 64 MiB decode per iteration.
BENCHMARK(OursInPieces)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(OursInPiecesWithSetUp)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoopWithSetUp)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
