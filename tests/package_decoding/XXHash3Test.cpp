/*
 * Checks XXHash3 against digests of prefixes of a test pattern, read from a vectors file beside
 * the test program. ReferenceVectors parses that file once per process, and the fixture's SetUp
 * refuses a short list, then builds the pattern long enough for the last vector. Each test hashes
 * prefixes of that pattern: in one shot, in one update, split randomly, byte by byte, through a
 * stream, with digests taken midway, and after a reset. It compares each result with the vector of
 * that length. Tests outside the fixture check that destinations smaller than two words are
 * refused and that Dispose returns the read buffer to the shared pool once.
 */
#include "BufferPool.h"
#include "ExecutableDirectory.h"
#include "MemoryStream.h"
#include "TestPattern.h"
#include "XXHash3.h"

#include <gtest/gtest.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using TavlenLauncher::BufferPool;
using TavlenLauncher::MemoryStream;
using TavlenLauncher::ZSTD::XXHash3;

namespace {

// One reference entry: how many leading bytes of the pattern were hashed, and their digest as
// {low, high}.
struct Vector {
    std::size_t length;
    std::array<std::uint64_t, 2> digest;
};

// Digests of the test pattern computed by the reference library at build time
// (GenerateXXH3Vectors), written beside the test program.
const std::vector<Vector>& ReferenceVectors() {
    // Built on first use and kept for the rest of the run. A missing file simply yields an empty
    // list, which SetUp then rejects.
    static const std::vector<Vector> vectors = [] {
        std::vector<Vector> result;
        std::ifstream file(SkarnTest::ExecutableDirectory() / "xxh3-vectors.txt");
        std::string line;
        while (std::getline(file, line)) {
            Vector vector{};
            unsigned long long length = 0, low = 0, high = 0;
            // Each line holds a decimal length followed by the low and high words in hex. Lines
            // without all three are skipped.
            if (std::sscanf(line.c_str(), "%llu %llx %llx", &length, &low, &high) != 3) continue;
            vector.length = static_cast<std::size_t>(length);
            vector.digest = {low, high};
            result.push_back(vector);
        }
        return result;
    }();
    return vectors;
}

std::array<std::uint64_t, 2> OneShot(std::span<const std::uint8_t> bytes) {
    std::array<std::uint64_t, 2> digest{};
    XXHash3::Hash128(digest, bytes, XXHash3::kSecret, 0);
    return digest;
}

std::array<std::uint64_t, 2> Digest(const XXHash3& hasher) {
    std::array<std::uint64_t, 2> digest{};
    hasher.Digest128(digest);
    return digest;
}

class XXHash3Reference : public ::testing::Test {
protected:
    void SetUp() override {
        const auto& vectors = ReferenceVectors();
        // A missing or short vectors file must fail, never pass with nothing checked.
        ASSERT_EQ(vectors.size(), SkarnTest::VectorLengths().size())
            << "xxh3-vectors.txt is missing or incomplete beside the test program";
        // Reached only after the size check passed, so the list is not empty here.
        pattern = SkarnTest::PatternBytes(vectors.back().length);
    }
    std::vector<std::uint8_t> pattern;
};

} // namespace

TEST_F(XXHash3Reference, OneShotAndSingleUpdateMatchTheReference) {
    for (const auto& vector : ReferenceVectors()) {
        const std::span<const std::uint8_t> input(pattern.data(), vector.length);
        EXPECT_EQ(OneShot(input), vector.digest) << "one-shot, length " << vector.length;
        auto hasher = XXHash3::Create();
        // The same input given in a single Update must match the one-shot result.
        hasher->Update(input);
        EXPECT_EQ(Digest(*hasher), vector.digest) << "one update, length " << vector.length;
    }
}

TEST_F(XXHash3Reference, RandomlySplitUpdatesMatchTheReference) {
    std::mt19937_64 random(1234);
    for (const auto& vector : ReferenceVectors()) {
        // Pieces up to a little over the internal buffer, empty ones included.
        std::uniform_int_distribution<std::size_t> pieceLength(0, vector.length < 4096 ? 300 : 5000);
        auto hasher = XXHash3::Create();
        std::size_t offset = 0;
        while (offset < vector.length) {
            const std::size_t piece = std::min(pieceLength(random), vector.length - offset);
            hasher->Update(std::span<const std::uint8_t>(pattern.data() + offset, piece));
            offset += piece;
        }
        EXPECT_EQ(Digest(*hasher), vector.digest) << "length " << vector.length;
    }
}

TEST_F(XXHash3Reference, OneByteAtATimeMatchesTheReference) {
    for (const auto& vector : ReferenceVectors()) {
        if (vector.length > 2048) continue;
        auto hasher = XXHash3::Create();
        // Each Update carries a single byte, so every byte passes through the hasher's internal
        // buffering on its own.
        for (std::size_t i = 0; i < vector.length; ++i) hasher->Update(std::span<const std::uint8_t>(&pattern[i], 1));
        EXPECT_EQ(Digest(*hasher), vector.digest) << "length " << vector.length;
    }
}

TEST_F(XXHash3Reference, HashData128OverAStreamMatchesTheReference) {
    for (const auto& vector : ReferenceVectors()) {
        // A view over the prefix, so the stream ends exactly at the vector's length.
        auto stream = MemoryStream::View(std::span<const std::uint8_t>(pattern.data(), vector.length));
        auto hasher = XXHash3::Create();
        std::array<std::uint64_t, 2> digest{};
        hasher->HashData128(digest, stream);
        EXPECT_EQ(digest, vector.digest) << "length " << vector.length;
    }
}

TEST_F(XXHash3Reference, HashData128StartsAtTheStreamsPosition) {
    const std::size_t skipped = 100;
    const auto& vector = ReferenceVectors()[1000];
    // The reference digests are of prefixes, so hash a prefix that follows a
    // header of unrelated bytes.
    std::vector<std::uint8_t> bytes(skipped, 0xEE);
    bytes.insert(bytes.end(), pattern.begin(), pattern.begin() + static_cast<std::ptrdiff_t>(vector.length));
    MemoryStream stream(bytes);
    // The stream starts 100 bytes into the data, past the 0xEE header. The digest can equal the
    // prefix's reference only if hashing starts at the current position rather than at 0.
    stream.Seek(skipped);
    auto hasher = XXHash3::Create();
    std::array<std::uint64_t, 2> digest{};
    hasher->HashData128(digest, stream);
    EXPECT_EQ(digest, vector.digest);
}

TEST_F(XXHash3Reference, DigestInTheMiddleIsThePrefixDigestAndDisturbsNothing) {
    const auto& vectors = ReferenceVectors();
    // Cut points on both sides of the short-input limit, the buffer and a block.
    const struct {
        std::size_t first;
        std::size_t last;
    } cases[] = {{0, 17}, {16, 240}, {240, 241}, {241, 1024}, {255, 257}, {256, 2048}, {1000, 1048577}};
    for (const auto& c : cases) {
        auto hasher = XXHash3::Create();
        hasher->Update(std::span<const std::uint8_t>(pattern.data(), c.first));
        const auto firstDigest = Digest(*hasher);
        EXPECT_EQ(firstDigest, OneShot(std::span<const std::uint8_t>(pattern.data(), c.first))) << c.first;
        // A second digest with no update in between must be identical, which shows that Digest128
        // leaves the state unchanged.
        EXPECT_EQ(Digest(*hasher), firstDigest) << "a second digest differs at " << c.first;
        hasher->Update(std::span<const std::uint8_t>(pattern.data() + c.first, c.last - c.first));
        // Each case's end point must be one of the vector lengths. If it is not, the ASSERT fails
        // the test instead of comparing against nothing.
        const auto it = std::find_if(vectors.begin(), vectors.end(), [&](const Vector& v) { return v.length == c.last; });
        ASSERT_NE(it, vectors.end());
        EXPECT_EQ(Digest(*hasher), it->digest) << c.first << " then " << c.last;
    }
}

TEST_F(XXHash3Reference, ResetStartsOver) {
    const auto& vector = ReferenceVectors()[777];
    auto hasher = XXHash3::Create();
    hasher->Update(std::span<const std::uint8_t>(pattern.data(), 5000));
    // Seed 0 with the default secret, so the 5000 bytes hashed before are discarded and the result
    // must be that of the prefix alone.
    hasher->Reset(0, XXHash3::kSecret);
    hasher->Update(std::span<const std::uint8_t>(pattern.data(), vector.length));
    EXPECT_EQ(Digest(*hasher), vector.digest);
}

// A one-word destination must be refused by each of the three ways of producing a 128-bit digest.
TEST(XXHash3, DestinationsShorterThanTwoWordsAreRefused) {
    std::array<std::uint64_t, 1> tooShort{};
    auto hasher = XXHash3::Create();
    EXPECT_THROW(hasher->Digest128(tooShort), std::out_of_range);
    EXPECT_THROW(XXHash3::Hash128(tooShort, {}, XXHash3::kSecret, 0), std::out_of_range);
    MemoryStream stream;
    EXPECT_THROW(hasher->HashData128(tooShort, stream), std::out_of_range);
}

TEST(XXHash3, DisposeGivesTheReadBufferBackOnce) {
    auto& pool = BufferPool::Shared();
    auto hasher = XXHash3::Create();
    // The count is taken after Create, while the new hasher's buffer is out of the pool.
    const std::size_t whileBorrowed = pool.PooledCount();
    hasher->Dispose();
    EXPECT_EQ(pool.PooledCount(), whileBorrowed + 1);
    // A second Dispose must not return the same buffer again.
    hasher->Dispose();
    EXPECT_EQ(pool.PooledCount(), whileBorrowed + 1);
    // The buffer is the pool's now: reading into it again would be a fault.
    MemoryStream stream(std::vector<std::uint8_t>(10, 1));
    std::array<std::uint64_t, 2> digest{};
    EXPECT_THROW(hasher->HashData128(digest, stream), std::logic_error);
    // Destroying a hasher that was already disposed must not give the buffer back a second time.
    hasher.reset();
    EXPECT_EQ(pool.PooledCount(), whileBorrowed + 1);
    // The next hasher borrows that buffer instead of allocating one.
    auto next = XXHash3::Create();
    // The count falls back by one, which shows that Create took the returned buffer instead of
    // allocating a new one.
    EXPECT_EQ(pool.PooledCount(), whileBorrowed);
}
