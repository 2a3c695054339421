/*
 * Tests FileStream against real files in a fresh temporary folder for each test. The tests cover
 * buffered and direct writes in order, flushing on destruction and before a seek, relative seeks,
 * errors that name the path, mode checks, and non-ASCII paths.
 */
#include "FileStream.h"
#include "TestPattern.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using TavlenLauncher::FileStream;
using TavlenLauncher::IOException;

namespace {

class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder is named after the test, so tests do not share files, and it is removed first
        // to drop anything an earlier run left behind.
        directory = std::filesystem::temp_directory_path() / ("skarn-filestream-" + std::string(info->name()));
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // Opens a separate reader, so it sees only what the writer has already flushed or closed.
    static std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
        return FileStream(path, FileStream::Mode::Read).ReadAll();
    }

    std::filesystem::path directory;
};

} // namespace

TEST_F(FileStreamTest, WritesOfEverySizeArriveInOrder) {
    const auto bytes = SkarnTest::PatternBytes(200000);
    // Small writes go through the buffer, writes of at least its size go
    // straight to the file; mixing them must keep the order.
    const struct {
        const char* name;
        std::vector<std::size_t> writes;
        std::size_t bufferSize;
    } cases[] = {
        {"small writes", {1, 2, 3, 100, 4000, 1, 4095}, 4096},
        {"exactly the buffer", {4096, 4096, 1, 4096}, 4096},
        {"small, large, small", {10, 50000, 10, 4097, 3}, 4096},
        {"buffer of one byte", {1, 1, 7, 0, 2}, 1},
        {"nothing", {}, 4096},
    };
    for (const auto& c : cases) {
        const auto path = directory / "out.bin";
        std::size_t offset = 0;
        {
            // Each case sets its own buffer size, so the same write sizes fall below, at, or above
            // the buffer.
            FileStream stream(path, FileStream::Mode::Create, c.bufferSize);
            for (const std::size_t size : c.writes) {
                stream.Write(std::span<const std::uint8_t>(bytes.data() + offset, size));
                offset += size;
                // Position must count bytes still held in the buffer, not only the bytes that have
                // reached the file.
                EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(offset)) << c.name;
            }
            EXPECT_EQ(stream.Length(), static_cast<std::int64_t>(offset)) << c.name;
            stream.Close();
            // A second Close is expected to do nothing and not throw.
            stream.Close();
        }
        EXPECT_EQ(ReadAll(path), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset)))
            << c.name;
    }
}

TEST_F(FileStreamTest, DestructorFlushesPendingBytes) {
    const auto path = directory / "pending.bin";
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    {
        FileStream stream(path, FileStream::Mode::Create);
        // No Close here: the destructor alone must flush the three buffered bytes.
        stream.Write(bytes);
    }
    EXPECT_EQ(ReadAll(path), bytes);
}

TEST_F(FileStreamTest, SeekMovesRelativeToThePosition) {
    const auto path = directory / "seek.bin";
    const auto bytes = SkarnTest::PatternBytes(10000);
    {
        FileStream stream(path, FileStream::Mode::Create);
        stream.Write(bytes);
    }
    FileStream stream(path, FileStream::Mode::Read);
    EXPECT_EQ(stream.Length(), 10000);
    stream.Seek(5000);
    // Seek is relative: 5000 forward and then 1000 back lands on 4000, so the read yields bytes
    // 4000 to 4009.
    stream.Seek(-1000);
    std::vector<std::uint8_t> buffer(10);
    ASSERT_EQ(stream.Read(buffer), 10u);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(bytes.begin() + 4000, bytes.begin() + 4010));
    EXPECT_EQ(stream.Position(), 4010);
    // From 4010, moving 5000 back would land before the start.
    EXPECT_THROW(stream.Seek(-5000), IOException);
    stream.Seek(10000);
    // A move past the end is accepted, and a read there returns 0.
    EXPECT_EQ(stream.Read(buffer), 0u);
}

TEST_F(FileStreamTest, SeekInAWrittenFileFlushesFirst) {
    const auto path = directory / "rewrite.bin";
    {
        FileStream stream(path, FileStream::Mode::Create);
        stream.Write(std::vector<std::uint8_t>{1, 2, 3, 4});
        // From position 4, moving back 2 lands on 2. Getting 1, 2, 9, 4 shows that the buffered
        // bytes were written before the move and that the later write replaced one byte without
        // cutting the file short.
        stream.Seek(-2);
        stream.Write(std::vector<std::uint8_t>{9});
    }
    EXPECT_EQ(ReadAll(path), (std::vector<std::uint8_t>{1, 2, 9, 4}));
}

TEST_F(FileStreamTest, FailuresNameThePath) {
    const auto missing = directory / "missing.bin";
    try {
        FileStream stream(missing, FileStream::Mode::Read);
        FAIL() << "a missing file was opened";
    } catch (const IOException& error) {
        EXPECT_NE(std::string(error.what()).find("missing.bin"), std::string::npos) << error.what();
#ifdef _WIN32
        // The system's reason as every Windows failure states it: text, then the code.
        const std::string what = error.what();
        const std::string code = "(0x80070002)";
        ASSERT_GE(what.size(), code.size()) << what;
        // The message must end with the system's code in parentheses.
        EXPECT_EQ(what.substr(what.size() - code.size()), code) << what;
#endif
    }
    // Creating a file fails when its parent folder does not exist.
    EXPECT_THROW(FileStream(directory / "no-such-folder" / "out.bin", FileStream::Mode::Create), IOException);

    const auto path = directory / "modes.bin";
    FileStream writer(path, FileStream::Mode::Create);
    std::vector<std::uint8_t> buffer(4);
    // Each stream refuses the operation its mode or closed state does not allow: reading from a
    // writer, writing after Close, and writing to a reader.
    EXPECT_THROW(writer.Read(buffer), IOException);
    writer.Close();
    EXPECT_THROW(writer.Write(buffer), IOException);
    FileStream reader(path, FileStream::Mode::Read);
    EXPECT_THROW(reader.Write(buffer), IOException);
}

TEST_F(FileStreamTest, PathsOutsideAsciiWork) {
    // Install folders are often named in the user's language; on Windows the
    // path must reach the system as UTF-16, not through a code page.
    const auto folder = directory / std::filesystem::path(u8"游戏 ünïcode");
    std::filesystem::create_directories(folder);
    const auto path = folder / std::filesystem::path(u8"文件.bin");
    const auto bytes = SkarnTest::PatternBytes(5000);
    {
        FileStream stream(path, FileStream::Mode::Create);
        stream.Write(bytes);
    }
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ReadAll(path), bytes);
}
