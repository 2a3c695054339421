// The package writer's own choices that the reader does not check: entry order
// and names taken from a folder.
#include "PackageWriter.h"
#include "ScratchDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(PackageWriterTest, CollectsFilesInByteOrderOfTheirNames) {
    SkarnTest::ScratchDirectory scratch;
    // Created out of order; byte order puts upper case before lower case and
    // multi-byte UTF-8 after ASCII.
    const std::vector<std::string> created = {"资源/配置/默认.json", "b.txt", "B.txt", "a/z.bin", "a.txt", "a/b/c.bin"};
    for (const auto& name : created) {
        const auto path = scratch.Path() / fs::path(std::u8string(name.begin(), name.end()));  // UTF-8 bytes
        fs::create_directories(path.parent_path());
        std::ofstream(path) << name;
    }
    fs::create_directories(scratch.Path() / "empty-folder");
    std::vector<std::string> names;
    for (const auto& entry : SkarnPack::CollectDirectory(scratch.Path())) {
        names.push_back(entry.name);
        EXPECT_EQ(fs::file_size(entry.file), entry.name.size());
    }
    EXPECT_THAT(names, ::testing::ElementsAre("B.txt", "a.txt", "a/b/c.bin", "a/z.bin", "b.txt", "资源/配置/默认.json"));
}

TEST(PackageWriterTest, LengthPrefixUsesSevenBitGroups) {
    const struct {
        std::size_t length;
        std::vector<std::uint8_t> prefix;
    } cases[] = {
        {0, {0x00}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {300, {0xAC, 0x02}}, {16384, {0x80, 0x80, 0x01}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out;
        SkarnPack::AppendString(out, std::string(c.length, 'x'));
        ASSERT_EQ(out.size(), c.prefix.size() + c.length);
        EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + static_cast<long>(c.prefix.size())), c.prefix)
            << c.length;
    }
}

} // namespace
