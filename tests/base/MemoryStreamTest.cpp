/*
 * Tests MemoryStream: short reads at the end, relative seeks that cannot go before the start, a
 * read-only view that shares its bytes with the caller, and writes past the end that zero-fill the
 * gap.
 */
#include "MemoryStream.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using TavlenLauncher::IOException;
using TavlenLauncher::MemoryStream;

TEST(MemoryStream, ReadsInPiecesAndReturnsZeroOnlyAtTheEnd) {
    MemoryStream stream(std::vector<std::uint8_t>{1, 2, 3, 4, 5});
    std::array<std::uint8_t, 3> buffer{};
    EXPECT_EQ(stream.Read(buffer), 3u);
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 3>{1, 2, 3}));
    // Only two bytes remain, so the read is short; a later read returns 0.
    EXPECT_EQ(stream.Read(buffer), 2u);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[1], 5);
    EXPECT_EQ(stream.Read(buffer), 0u);
    EXPECT_EQ(stream.Length(), 5);
}

TEST(MemoryStream, SeekIsRelativeAndRefusesToGoBeforeTheStart) {
    MemoryStream stream(std::vector<std::uint8_t>{10, 11, 12, 13});
    stream.Seek(3);
    // Three forward and one back leaves the position at 2, where the byte is 12.
    stream.Seek(-1);
    std::array<std::uint8_t, 1> byte{};
    ASSERT_EQ(stream.Read(byte), 1u);
    EXPECT_EQ(byte[0], 12);
    // From 3, moving 4 back would reach -1; the refused move must leave the position at 3.
    EXPECT_THROW(stream.Seek(-4), IOException);
    EXPECT_EQ(stream.Position(), 3);
}

TEST(MemoryStream, ViewIsReadOnlyAndDoesNotCopy) {
    const std::array<std::uint8_t, 4> bytes{7, 8, 9, 10};
    auto view = MemoryStream::View(bytes);
    // The view points at the caller's array itself rather than a copy.
    EXPECT_EQ(view.Bytes().data(), bytes.data());
    const std::array<std::uint8_t, 1> one{1};
    EXPECT_THROW(view.Write(one), IOException);
}

TEST(MemoryStream, WritePastTheEndFillsTheGapWithZeros) {
    MemoryStream stream;
    const std::array<std::uint8_t, 2> data{0xAA, 0xBB};
    stream.Write(data);
    // After the first write the position is 2, so this seek moves to 4 and the bytes at 2 and 3
    // become zeros.
    stream.Seek(2);
    stream.Write(data);
    const std::vector<std::uint8_t> expected{0xAA, 0xBB, 0, 0, 0xAA, 0xBB};
    EXPECT_EQ(std::vector<std::uint8_t>(stream.Bytes().begin(), stream.Bytes().end()), expected);
}
