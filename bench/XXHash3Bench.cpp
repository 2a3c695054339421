// XXH3-128 throughput: ours against the reference library, same inputs, same run.
#include "MemoryStream.h"
#include "UniqueHandle.h"
#include "XXHash3.h"

#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <array>
#include <vector>

namespace {

using TavlenLauncher::ZSTD::XXHash3;

// Fixed-seed linear congruential generator stepped once per byte, keeping its top byte, so each
// pair of benchmarks hashes the same bytes on every run.
std::vector<std::uint8_t> Input(std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    std::uint32_t state = 12345;
    for (auto& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

// One 128-bit hash with seed 0 over the whole input each iteration; DoNotOptimize keeps the digest
// alive so the call is not dropped.
void OursOneShot(benchmark::State& state) {
    const auto input = Input(static_cast<std::size_t>(state.range(0)));
    std::array<std::uint64_t, 2> digest{};
    for (auto _ : state) {
        XXHash3::Hash128(digest, input, XXHash3::kSecret, 0);
        benchmark::DoNotOptimize(digest);
    }
    // Throughput is iterations times the argument, which is the input length in bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void ReferenceOneShot(benchmark::State& state) {
    const auto input = Input(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        XXH128_hash_t digest = XXH3_128bits(input.data(), input.size());
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// The streaming form, as the installer uses it: 64 KiB updates then a digest.
void OursStreaming(benchmark::State& state) {
    const auto input = Input(static_cast<std::size_t>(state.range(0)));
    // The hasher is made once, outside the timed loop, so each iteration times only Reset, the
    // updates and the digest.
    auto hasher = XXHash3::Create();
    std::array<std::uint64_t, 2> digest{};
    for (auto _ : state) {
        hasher->Reset(0, XXHash3::kSecret);
        // Pieces of 65536 bytes, the last one shorter: a 64-byte input is one update, and 1 MiB is
        // sixteen.
        for (std::size_t offset = 0; offset < input.size(); offset += 65536)
            hasher->Update(std::span<const std::uint8_t>(input).subspan(offset, std::min<std::size_t>(65536, input.size() - offset)));
        hasher->Digest128(digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void ReferenceStreaming(benchmark::State& state) {
    const auto input = Input(static_cast<std::size_t>(state.range(0)));
    // The reference state is likewise made once, and unique_any frees it with XXH3_freeState when
    // the benchmark ends.
    const TavlenLauncher::unique_any<XXH3_state_t, XXH3_freeState> hashState(XXH3_createState());
    for (auto _ : state) {
        XXH3_128bits_reset(hashState.get());
        for (std::size_t offset = 0; offset < input.size(); offset += 65536)
            XXH3_128bits_update(hashState.get(), input.data() + offset,
                                std::min<std::size_t>(65536, input.size() - offset));
        XXH128_hash_t digest = XXH3_128bits_digest(hashState.get());
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

} // namespace

// Each variant runs at 64 bytes, 4 KiB and 1 MiB, so small and large inputs are compared side by
// side.
BENCHMARK(OursOneShot)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(ReferenceOneShot)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(OursStreaming)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(ReferenceStreaming)->Arg(64)->Arg(4096)->Arg(1 << 20);

BENCHMARK_MAIN();
