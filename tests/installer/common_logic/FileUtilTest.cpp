/*
 * Tests FileUtil's path helpers and its clearing of read-only state. JoinPath adds one separator
 * only when needed and returns a rooted name unchanged. DirectoryPart cuts at the last separator
 * of either kind. EnsureFile makes an existing file writable, creates nothing for a missing path
 * and leaves a directory read-only; EnsureDirectory clears it.
 */
#include "FileUtil.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using TavlenLauncher::CommonLogic::FileUtil;

TEST(FileUtilTest, JoinPathInsertsOneSeparatorUnlessRooted) {
    // Either separator already ending the directory is kept as is. A name starting with a
    // separator, or with a letter and a colon, replaces the directory, while a digit before the
    // colon does not count as a drive.
    const std::wstring sep(1, FileUtil::kSeparator);
    const struct {
        std::wstring directory, name, expected;
    } cases[] = {
        {L"D:\\Games", L"a/b.txt", L"D:\\Games" + sep + L"a/b.txt"},
        {L"D:\\Games\\", L"a/b.txt", L"D:\\Games\\a/b.txt"},
        {L"D:/Games/", L"uninst.exe", L"D:/Games/uninst.exe"},
        {L"D:\\Games", L"/abs", L"/abs"},
        {L"D:\\Games", L"\\abs", L"\\abs"},
        {L"D:\\Games", L"c:x", L"c:x"},
        {L"D:\\Games", L"1:x", L"D:\\Games" + sep + L"1:x"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileUtil::JoinPath(c.directory, c.name), c.expected);
}

TEST(FileUtilTest, DirectoryPartStopsAtEitherSeparator) {
    EXPECT_EQ(FileUtil::DirectoryPart(L"D:\\Games/a\\b/c.txt"), L"D:\\Games/a\\b");
    EXPECT_EQ(FileUtil::DirectoryPart(L"D:\\Games\\c.txt"), L"D:\\Games");
    // With no separator at all, the directory part is empty.
    EXPECT_EQ(FileUtil::DirectoryPart(L"c.txt"), L"");
}

namespace fs = std::filesystem;

// The read-only attribute on Windows; the owner's write permission elsewhere.
void MakeReadOnly(const fs::path& path) {
#if defined(_WIN32)
    SetFileAttributesW(path.c_str(), GetFileAttributesW(path.c_str()) | FILE_ATTRIBUTE_READONLY);
#else
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
#endif
}

bool IsReadOnly(const fs::path& path) {
#if defined(_WIN32)
    return (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY) != 0;
#else
    return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none;
#endif
}

TEST(FileUtilTest, EnsureFileClearsReadOnlyOfAnExistingFile) {
    SkarnTest::ScratchDirectory scratch;
    const fs::path file = scratch.Path() / "file";
    // The temporary stream closes at the end of the statement, so the file is complete and closed
    // before its attributes change.
    std::ofstream(file) << "content";
    MakeReadOnly(file);
    ASSERT_TRUE(IsReadOnly(file));
    FileUtil::EnsureFile(file.wstring());
    EXPECT_FALSE(IsReadOnly(file));

    const fs::path missing = scratch.Path() / "missing";
    FileUtil::EnsureFile(missing.wstring());
    EXPECT_FALSE(fs::exists(missing));
}

// The rule for a directory is EnsureDirectory's; EnsureFile leaves one alone.
TEST(FileUtilTest, OnlyEnsureDirectoryClearsReadOnlyOfADirectory) {
    const struct {
        const char* name;
        // A plain function pointer lets both static members share one table.
        void (*operation)(const std::wstring&);
        bool readOnlyAfter;
    } cases[] = {
        {"EnsureFile", FileUtil::EnsureFile, true},
        {"EnsureDirectory", FileUtil::EnsureDirectory, false},
    };
    SkarnTest::ScratchDirectory scratch;
    for (const auto& c : cases) {
        // Each case gets its own fresh directory, so the first operation cannot decide the
        // second's result.
        const fs::path directory = scratch.Path() / c.name;
        fs::create_directory(directory);
        MakeReadOnly(directory);
        // Wine ignores the attribute on directories (Windows keeps it).
        if (!IsReadOnly(directory)) GTEST_SKIP() << "this file system keeps no read-only attribute on a directory";
        c.operation(directory.wstring());
        EXPECT_EQ(IsReadOnly(directory), c.readOnlyAfter) << c.name;
        EXPECT_TRUE(fs::is_directory(directory)) << c.name;
    }
}

} // namespace
