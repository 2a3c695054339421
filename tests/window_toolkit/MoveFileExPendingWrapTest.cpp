// The in-memory editing of the reboot-time rename list; the registry side is
// tested under Wine.
#include "MoveFileExPendingWrap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TavlenLauncher::MoveFileExPendingWrap;
using ::testing::ElementsAre;
using Strings = std::vector<std::wstring>;

TEST(MoveFileExPendingWrapTest, SplitsMultiStrings) {
    const struct {
        std::wstring data;
        Strings expected;
    } cases[] = {
        {std::wstring(L"\0", 1), {}},
        {std::wstring(L"", 0), {}},
        {std::wstring(L"a\0b\0\0", 5), {L"a", L"b"}},
        {std::wstring(L"a\0\0\0", 4), {L"a", L""}},          // an empty destination
        {std::wstring(L"a\0\0b\0c\0\0", 8), {L"a", L"", L"b", L"c"}},
        {std::wstring(L"a\0b", 3), {L"a", L"b"}},            // no terminator at all
    };
    for (const auto& c : cases) EXPECT_EQ(MoveFileExPendingWrap::SplitMultiString(c.data), c.expected);
}

TEST(MoveFileExPendingWrapTest, OddListTakesAnEmptyDestination) {
    MoveFileExPendingWrap wrap(Strings{L"\\??\\C:\\a", L"\\??\\C:\\b", L"\\??\\C:\\c"});
    EXPECT_THAT(wrap.Strings(), ElementsAre(L"\\??\\C:\\a", L"\\??\\C:\\b", L"\\??\\C:\\c", L""));
}

TEST(MoveFileExPendingWrapTest, RemovePrefixKeepsOnlyWhatIsOutside) {
    const Strings machine = {
        L"C:\\Games\\X", L"",
        L"\\??\\C:\\Games\\X", L"",
        L"\\??\\C:\\Games\\X\\a\\b.dll", L"\\??\\C:\\Games\\X\\a\\c.dll",
        L"*1\\??\\C:\\Games\\X\\d.dll", L"",
        L"\\??\\C:\\Games\\XY\\c.dll", L"",
        L"\\??\\c:\\games\\x\\d.dll", L"\\??\\D:\\keep.dll",
        L"\\??\\D:\\other.tmp", L"",
        L"\\??\\C:\\Games\\X\\b.dll", L"",
    };
    const Strings outside = {
        L"\\??\\C:\\Games\\XY\\c.dll", L"",
        L"\\??\\c:\\games\\x\\d.dll", L"\\??\\D:\\keep.dll",
        L"\\??\\D:\\other.tmp", L"",
    };
    for (const std::wstring directory : {L"C:\\Games\\X", L"C:/Games/X", L"C:\\Games\\X\\", L"C:/Games/X/"}) {
        MoveFileExPendingWrap wrap(machine);
        wrap.RemovePrefix(directory);
        EXPECT_EQ(wrap.Strings(), outside);
    }
}

TEST(MoveFileExPendingWrapTest, RemoveMatchesExactlyInThreeForms) {
    MoveFileExPendingWrap wrap(Strings{L"C:\\f.txt", L"", L"\\??\\C:\\f.txt", L"", L"*1\\??\\C:\\f.txt", L"",
                                       L"\\??\\C:\\F.TXT", L"", L"\\??\\C:\\f.txt2", L"", L"\\??\\C:\\f.txt", L"x"});
    wrap.Remove(L"C:/f.txt");
    EXPECT_THAT(wrap.Strings(), ElementsAre(L"\\??\\C:\\F.TXT", L"", L"\\??\\C:\\f.txt2", L""));
}

} // namespace
