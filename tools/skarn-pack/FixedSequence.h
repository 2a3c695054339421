#pragma once

#include "RandomSource.h"

#include <cstdint>
#include <span>

namespace SkarnPack {

// A random source for build tools: a fixed sequence (SplitMix64) that depends on
// the seed alone, so that a resource encrypted at build time comes out the same
// on every build. The ciphertext protects nothing the program does not already
// carry: its private key ships inside it. The program itself never uses this.
class FixedSequence final : public TavlenLauncher::InstallConfigUtil::RandomSource {
public:
    explicit FixedSequence(std::uint64_t seed) : state(seed) {}

    // Each request starts on a fresh word; bytes of a word a request leaves
    // unused are dropped.
    void Fill(std::span<std::uint8_t> destination) override {
        for (std::size_t i = 0; i < destination.size(); i += 8) {
            std::uint64_t word = NextWord();
            for (std::size_t j = i; j < destination.size() && j < i + 8; ++j, word >>= 8)
                destination[j] = static_cast<std::uint8_t>(word);
        }
    }

private:
    std::uint64_t NextWord() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::uint64_t state;
};

} // namespace SkarnPack
