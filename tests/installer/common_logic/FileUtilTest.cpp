#include "FileUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TavlenLauncher::CommonLogic::FileUtil;

TEST(FileUtilTest, JoinPathInsertsOneSeparatorUnlessRooted) {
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
    EXPECT_EQ(FileUtil::DirectoryPart(L"c.txt"), L"");
}

} // namespace
