// Native only: random inputs checked against the reference library on the spot.
#include "XXHash3.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <array>
#include <random>
#include <vector>

using TavlenLauncher::ZSTD::XXHash3;

namespace {

// Returns the reference digest as {low64, high64}, the same order XXHash3 writes, so the arrays
// compare directly.
std::array<std::uint64_t, 2> Reference(std::span<const std::uint8_t> bytes) {
    const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
    return {hash.low64, hash.high64};
}

} // namespace

TEST(XXHash3Oracle, RandomInputsAndSplitsMatchTheReferenceLibrary) {
    // A fixed seed makes every run use the same inputs, so a failure can be reproduced.
    std::mt19937_64 random(20261212);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::size_t maximumLengths[] = {16, 240, 1024, 70000};
    for (const std::size_t maximumLength : maximumLengths) {
        std::uniform_int_distribution<std::size_t> lengthOf(0, maximumLength);
        // Each maximum gives 50 inputs with random lengths from 0 up to that maximum, so both
        // short and long inputs occur.
        for (int round = 0; round < 50; ++round) {
            std::vector<std::uint8_t> bytes(lengthOf(random));
            for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(random));
            const auto expected = Reference(bytes);

            std::array<std::uint64_t, 2> oneShot{};
            // Seed 0 with the default secret, matching the defaults XXH3_128bits uses.
            XXHash3::Hash128(oneShot, bytes, XXHash3::kSecret, 0);
            EXPECT_EQ(oneShot, expected) << "length " << bytes.size();

            // Random splits, with a digest taken after each piece compared with
            // the reference digest of the prefix.
            std::uniform_int_distribution<std::size_t> pieceOf(0, 700);
            auto hasher = XXHash3::Create();
            std::size_t offset = 0;
            std::array<std::uint64_t, 2> digest{};
            while (offset < bytes.size()) {
                // A piece can be 0 bytes, so empty updates are exercised too. The min keeps the
                // last piece inside the input.
                const std::size_t piece = std::min(pieceOf(random), bytes.size() - offset);
                hasher->Update(std::span<const std::uint8_t>(bytes.data() + offset, piece));
                offset += piece;
                hasher->Digest128(digest);
                // Each digest taken after a piece must equal the reference digest of the prefix so
                // far. ASSERT ends the whole test at the first wrong prefix.
                ASSERT_EQ(digest, Reference(std::span<const std::uint8_t>(bytes.data(), offset)))
                    << "prefix " << offset << " of " << bytes.size();
            }
            // For an empty input the loop never runs, and this compares a fresh hasher. Otherwise
            // it shows the earlier digests left the state intact.
            hasher->Digest128(digest);
            EXPECT_EQ(digest, expected) << "length " << bytes.size();
        }
    }
}

TEST(XXHash3Oracle, EmptyInputIsTheReferenceEmptyDigest) {
    std::array<std::uint64_t, 2> digest{};
    // A hasher that was never updated must give the library's digest of no bytes.
    XXHash3::Create()->Digest128(digest);
    EXPECT_EQ(digest, Reference({}));
}
