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

// The folder's own pairs and those below it go, in whatever spelling either side
// uses: the system would apply them to the same files. Sources that only look
// alike stay, and every pair that stays keeps its exact text.
TEST(MoveFileExPendingWrapTest, RemovePrefixMatchesEverySpellingOfTheFolder) {
    const Strings machine = {
        L"C:\\Games\\X", L"",
        L"\\??\\C:\\Games\\XY\\c.dll", L"",
        L"\\??\\C:\\Games\\X", L"",
        L"\\??\\C:\\Games\\X\\a\\b.dll", L"\\??\\C:\\Games\\X\\a\\c.dll",
        L"\\??\\c:\\games\\x\\d.dll", L"\\??\\D:\\keep.dll",
        L"\\??\\D:\\other.tmp", L"",
        L"*1\\??\\C:\\Games\\.\\X\\e.dll", L"",
        L"\\??\\C:/GAMES//x/f.dll", L"",
        L"\\??\\C:\\Games\\X Y\\g.dll", L"",
        L"\\??\\C:\\Games\\X.\\h.dll", L"",                // a single trailing dot names X
        L"\\??\\C:\\Games\\X\\..\\i.dll", L"\\??\\C:\\j.dll",  // C:\Games\i.dll: beside X
        L"\\??\\D:\\Games\\X\\k.dll", L"",
        L"\\??\\UNC\\server\\C:\\Games\\X\\l.dll", L"",
        L"Games\\X\\m.dll", L"",
    };
    const Strings outside = {
        L"\\??\\C:\\Games\\XY\\c.dll", L"",
        L"\\??\\D:\\other.tmp", L"",
        L"\\??\\C:\\Games\\X Y\\g.dll", L"",
        L"\\??\\C:\\Games\\X\\..\\i.dll", L"\\??\\C:\\j.dll",
        L"\\??\\D:\\Games\\X\\k.dll", L"",
        L"\\??\\UNC\\server\\C:\\Games\\X\\l.dll", L"",
        L"Games\\X\\m.dll", L"",
    };
    for (const std::wstring directory : {L"C:\\Games\\X", L"C:/Games/X", L"C:\\Games\\X\\", L"c:\\games\\x",
                                         L"C:\\GAMES\\.\\X", L"C:\\Games\\Y\\..\\X", L"C:\\Games\\X."}) {
        SCOPED_TRACE(std::string(directory.begin(), directory.end()));
        MoveFileExPendingWrap wrap(machine);
        wrap.RemovePrefix(directory);
        EXPECT_EQ(wrap.Strings(), outside);
    }
}

TEST(MoveFileExPendingWrapTest, TextThatIsNoFolderOnADriveRemovesNothing) {
    const Strings machine = {L"\\??\\C:\\a", L"", L"Games\\X", L"", L"\\x", L""};
    for (const std::wstring directory : {L"", L"Games\\X", L"\\x", L"C:", L"\\\\server\\share"}) {
        MoveFileExPendingWrap wrap(machine);
        wrap.RemovePrefix(directory);
        EXPECT_EQ(wrap.Strings(), machine) << std::string(directory.begin(), directory.end());
    }
}

TEST(MoveFileExPendingWrapTest, RemoveMatchesTheFileInThreeFormsAndAnySpelling) {
    MoveFileExPendingWrap wrap(Strings{L"C:\\f.txt", L"", L"\\??\\C:\\f.txt", L"", L"*1\\??\\C:\\f.txt", L"",
                                       L"\\??\\C:\\F.TXT", L"", L"\\??\\C:\\f.txt2", L"", L"\\??\\C:\\f.txt", L"x",
                                       L"\\??\\C:\\f.txt\\g", L"", L"**\\??\\C:\\f.txt", L""});
    wrap.Remove(L"C:/f.txt");
    // Remove takes the file alone, not what lies below a folder of that name.
    EXPECT_THAT(wrap.Strings(), ElementsAre(L"\\??\\C:\\f.txt2", L"", L"\\??\\C:\\f.txt\\g", L"",
                                            L"**\\??\\C:\\f.txt", L""));
}

} // namespace
