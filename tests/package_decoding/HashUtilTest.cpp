/*
 * Checks HashUtil's two rules for 128-bit digests with tables of cases. StoredBytes must lay the
 * low word's bytes out before the high word's, each least significant first. HashEqual_128 must
 * decide on the first 16 bytes alone, ignoring any bytes after them, and must throw
 * std::out_of_range when a span is too short to reach the word it needs.
 */
#include "HashUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

using TavlenLauncher::ZSTD::HashUtil;

// The packages' order, fixed by the file format: the low word's bytes from the
// least significant, then the high word's.
TEST(HashUtil, StoredBytesAreLowWordThenHighWordEachLittleEndian) {
    using Words = std::array<std::uint64_t, 2>;
    using Stored = std::array<std::uint8_t, 16>;
    // In the first case every stored byte equals its index, so, for example, stored byte 8 must be
    // the low byte 0x08 of the high word 0x0F0E0D0C0B0A0908. The other two cases put 0xFF at the
    // first and last positions.
    const struct {
        Words digest;
        Stored stored;
    } cases[] = {
        {{0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {{0x00000000000000FFull, 0}, {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{0, 0xFF00000000000000ull}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}},
    };
    for (const auto& c : cases) EXPECT_EQ(HashUtil::StoredBytes(c.digest), c.stored);
}

TEST(HashUtil, HashEqual128ComparesTheFirstSixteenBytes) {
    std::vector<std::uint8_t> base(16);
    for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<std::uint8_t>(i * 37 + 1);
    const auto differentAt = [&](std::size_t index) {
        auto copy = base;
        // Flipping the top bit guarantees that the copy differs from base at that index only.
        copy[index] ^= 0x80;
        return copy;
    };
    // These two differ only at index 16, past the compared bytes, so they must compare equal.
    auto longer = base;
    longer.push_back(1);
    auto longerOther = base;
    longerOther.push_back(2);
    const struct {
        const char* name;
        std::vector<std::uint8_t> a;
        std::vector<std::uint8_t> b;
        bool equal;
    } cases[] = {
        {"same", base, base, true},
        {"byte 0 differs", base, differentAt(0), false},
        {"byte 7 differs", base, differentAt(7), false},
        {"byte 8 differs", base, differentAt(8), false},
        {"byte 15 differs", base, differentAt(15), false},
        {"extra bytes differ", longer, longerOther, true},
    };
    for (const auto& c : cases) EXPECT_EQ(HashUtil::HashEqual_128(c.a, c.b), c.equal) << c.name;
}

TEST(HashUtil, HashEqual128RefusesShortSpans) {
    const std::vector<std::uint8_t> full(16, 7);
    const std::vector<std::uint8_t> fifteen(15, 7);
    // The low words are equal, so the comparison reaches the missing high word.
    EXPECT_THROW(HashUtil::HashEqual_128(full, fifteen), std::out_of_range);
    EXPECT_THROW(HashUtil::HashEqual_128(fifteen, full), std::out_of_range);
    // An empty span is refused as well.
    EXPECT_THROW(HashUtil::HashEqual_128({}, full), std::out_of_range);
}
