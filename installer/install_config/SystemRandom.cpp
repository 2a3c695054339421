#include "SystemRandom.h"

#include <mutex>
#include <optional>

namespace TavlenLauncher::InstallConfigUtil {

namespace {

struct FixedSequence {
    std::mutex lock;
    std::optional<std::uint64_t> state;
};

FixedSequence& Sequence() {
    static FixedSequence sequence;
    return sequence;
}

// SplitMix64: a well-mixed 64-bit sequence from a counter.
std::uint64_t NextWord(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

void SystemRandom::UseFixedSequence(std::uint64_t seed) {
    auto& sequence = Sequence();
    std::lock_guard guard(sequence.lock);
    sequence.state = seed;
}

void SystemRandom::Fill(std::span<std::uint8_t> destination) {
    auto& sequence = Sequence();
    {
        std::lock_guard guard(sequence.lock);
        if (sequence.state) {
            for (std::size_t i = 0; i < destination.size(); i += 8) {
                std::uint64_t word = NextWord(*sequence.state);
                for (std::size_t j = i; j < destination.size() && j < i + 8; ++j, word >>= 8)
                    destination[j] = static_cast<std::uint8_t>(word);
            }
            return;
        }
    }
    FillFromSystem(destination);
}

} // namespace TavlenLauncher::InstallConfigUtil
