#pragma once

// Deterministic test bytes that both the vector generator (host program) and
// the tests (any target) regenerate from the same seed. No library needed.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace SkarnTest {

inline std::vector<std::uint8_t> PatternBytes(std::size_t length, std::uint64_t seed = 0x5EED) {
    std::vector<std::uint8_t> bytes(length);
    std::uint64_t state = seed;
    for (std::size_t i = 0; i < length; ++i) {
        // splitmix64 step, one byte taken per step so that every length is a prefix
        // of every longer pattern of the same seed.
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        bytes[i] = static_cast<std::uint8_t>(z >> 56);
    }
    return bytes;
}

// Lengths checked against the reference: every length up to 2048 (all length
// classes and every buffer and stripe boundary of the streaming form) and a few
// that span many blocks.
inline std::vector<std::size_t> VectorLengths() {
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 2048; ++n) lengths.push_back(n);
    for (std::size_t n : {4095u, 4096u, 65536u + 7u, 1048577u, 3u * 1048576u + 5u}) lengths.push_back(n);
    return lengths;
}

} // namespace SkarnTest
