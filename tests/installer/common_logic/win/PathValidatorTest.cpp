/*
 * Runs PathValidator's checks against tables of paths, comparing each answer with the expected one
 * and printing the path through Narrow when they differ. Some cases depend on the machine: a drive
 * letter that GetLogicalDrives reports missing, the current directory of C:, and whether the file
 * system gives 8.3 short names. The tests set up or probe that state before their cases run, and
 * the short-name test skips when it cannot.
 */
#include "PathValidator.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using TavlenLauncher::CommonLogic::PathValidator;

// Keeps ASCII characters and turns every other UTF-16 unit into '?', so gtest can print a path
// with CJK or control characters as a plain message; C:\游 prints as C:\?.
std::string Narrow(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// A drive letter this machine does not have (Wine prefixes have C: and Z:).
wchar_t MissingDriveLetter() {
    // Bit i of the mask stands for drive 'A' + i, and the search runs down from Z. With only C:
    // and Z: present (bits 2 and 25), bit 24 is the first clear one, so the answer is Y. Zero
    // comes back only when all 26 letters are taken.
    const DWORD drives = GetLogicalDrives();
    for (int i = 25; i >= 0; --i)
        if (!(drives & (DWORD{1} << i))) return static_cast<wchar_t>(L'A' + i);
    return 0;
}

struct PathCase {
    std::wstring path;
    bool expected;
};

TEST(PathValidator, IsValidAbsolutePath) {
    const wchar_t missing = MissingDriveLetter();
    // Without a free letter, the case built from it would start with a NUL character and would
    // test something else.
    ASSERT_NE(missing, 0);
    const PathCase cases[] = {
        {L"C:\\", true},
        {L"C:\\Games\\X", true},
        {L"c:\\games", true},
        {L"C:/Games/X", true},
        {L"C:\\Games/X", true},
        {L"C:\\a\\..\\b", true},
        {L"C:\\Program Files\\Skarn\\", true},
        {L"C:\\\u6e38\u620f\\Skarn", true},
        {L"C:\\a\\b.", true}, // the trailing dot is dropped by normalisation
        {L"C:\\a\\b ", true}, // and so is a trailing blank of the last name
        {L"C:\\a.\\b", true}, // a single trailing dot of any name too
        // A blank, or a dot left over, before a separator stays in the path, but
        // no folder can be made with it: nothing could be installed there.
        {L"C:\\Games\\Skarn \\sub", false},
        {L"C:\\Windows \\Skarn", false},
        {L"C:\\Games\\Skarn \\", false},
        {L"C:\\Games\\Skarn..\\sub", false},
        {L"C:\\Games\\...\\sub", false},
        {L"C:Games", false},
        {L"\\Games", false},
        {L"Games", false},
        {L"\\\\server\\share\\x", false},
        {L"\\\\?\\C:\\x", false},
        {std::wstring(1, missing) + L":\\x", false},
        {L"C:\\a\\ \\b", false},
        {L"C:\\a\\b:c", false},
        {L"C:\\a\\b*c", false},
        {L"C:\\a\\b?c", false},
        {L"C:\\a\\b\"c", false},
        {L"C:\\a\\b<c>", false},
        {L"C:\\a\\b|c", false},
        {L"C:\\a\\b\tc", false},
        {L"C:\\Games\\con", false},
        {L"C:\\Games\\NUL..\\x", false},
        {L"C:\\Games\\lpt9\\x", false},
        {L"C:\\Games\\CONSOLE\\COM0", true},
        {L"", false},
        {L"   ", false},
        {L"\u3000", false},
        {std::wstring(L"C:\\a\0b", 6), false},
        {L"1:\\x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(PathValidator::IsValidAbsolutePath(c.path), c.expected) << Narrow(c.path);
}

// As the rows expect, a drive is accepted with or without a colon and backslash and in either
// letter case, but only if the machine has it.
TEST(PathValidator, IsValidDriver) {
    const wchar_t missing = MissingDriveLetter();
    const PathCase cases[] = {
        {L"C:\\", true},
        {L"c:\\", true},
        {L"Z:", true},
        {L"c", true},
        {std::wstring(1, missing) + L":\\", false},
        {L"\\\\", false},
        {L"1:", false},
        {L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(PathValidator::IsValidDriver(c.path), c.expected) << Narrow(c.path);
}

// A device name counts as reserved only when it is the whole name apart from trailing dots. An
// extension, a trailing blank, a leading dot, COM0, COM10 or a bare LPT leave a name usable.
TEST(PathValidator, IsReservedName) {
    const PathCase cases[] = {
        {L"con", true},   {L"Con.", true},    {L"NUL..", true}, {L"lpt9", true},   {L"AUX", true},
        {L"com1", true},  {L"PRN", true},     {L"CON.txt", false}, {L"CON ", false}, {L"COM0", false},
        {L"COM10", false}, {L"CONIN$", false}, {L"", false},     {L"  ", false},   {L"LPT", false},
        {L".CON", false},
    };
    for (const auto& c : cases) EXPECT_EQ(PathValidator::IsReservedName(c.path), c.expected) << Narrow(c.path);
}

TEST(PathValidator, IsDiskRoot) {
    const PathCase cases[] = {
        {L"C:\\", true},
        {L"d:/", true},
        {L"C:\\Windows\\..", true},
        {L"C:", false}, // the current directory of drive C:
        {L"\\\\server\\share", true},
        {L"\\\\server\\share\\", true},
        {L"\\\\server\\share\\x", false},
        {L"C:\\Games", false},
        {L"", false},
        {L" ", false},
    };
    // Make the current directory of C: a sub-folder so that 'C:' is no root.
    wchar_t previous[MAX_PATH];
    // The working directory belongs to the whole process, so it is saved here and restored after
    // the cases.
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
    const std::wstring temp = std::filesystem::temp_directory_path().wstring();
    // "C:" stands for a sub-folder only when that folder is on drive C:. For example, with the
    // temporary folder at C:\Users\x\Temp, "C:" resolves there and is no root.
    ASSERT_EQ(temp.substr(0, 2), L"C:") << "the temporary folder is expected on drive C:";
    ASSERT_TRUE(SetCurrentDirectoryW(temp.c_str()));
    for (const auto& c : cases) EXPECT_EQ(PathValidator::IsDiskRoot(c.path), c.expected) << Narrow(c.path);
    SetCurrentDirectoryW(previous);
}

// A path counts as too long only when it has more than 70 UTF-16 units and also more than 140
// UTF-8 bytes. So 70 CJK characters (210 bytes) pass and 141 letters fail. Of two 87-unit mixes,
// 60 letters plus 27 CJK characters (60 + 81 = 141 bytes) fail, while 61 plus 26 (61 + 78 = 139
// bytes) pass.
TEST(PathValidator, IsPathTooLong) {
    const std::wstring cjk = L"\u4e2d";
    auto repeat = [](const std::wstring& unit, int count) {
        std::wstring text;
        for (int i = 0; i < count; ++i) text += unit;
        return text;
    };
    const PathCase cases[] = {
        {L"", false},
        {repeat(L"a", 70), false},
        {repeat(L"a", 71), false},  // 71 bytes
        {repeat(L"a", 140), false}, // 140 bytes
        {repeat(L"a", 141), true},
        {repeat(cjk, 70), false},   // 210 bytes, but not longer than 70
        {repeat(cjk, 71), true},    // 213 bytes
        {repeat(L"a", 60) + repeat(cjk, 27), true},  // 87 units, 141 bytes
        {repeat(L"a", 61) + repeat(cjk, 26), false}, // 87 units, 139 bytes
    };
    for (const auto& c : cases) EXPECT_EQ(PathValidator::IsPathTooLong(c.path), c.expected) << c.path.size();
}

// Counts follow UTF-8 widths: one byte below U+0080, two up to U+07FF, three above, and four for a
// surrogate pair. An unpaired surrogate counts three, so a high one before 'a' gives 3 + 1 = 4.
TEST(PathValidator, GetUtf8ByteCount) {
    const wchar_t high = 0xD83D, low = 0xDE00;
    const struct {
        std::wstring text;
        std::int32_t expected;
    } cases[] = {
        {L"", 0},
        {L"abc", 3},
        {L"\u00e9", 2},
        {L"\u07ff\u0800", 5},
        {L"\u4e2d\u6587", 6},
        {{high, low}, 4},
        {{high}, 3},
        {{low}, 3},
        {{low, low}, 4}, // any surrogate followed by a low one counts as a pair
        {{high, L'a'}, 4},
        {{L'a', high, low, L'b'}, 6},
    };
    for (const auto& c : cases) EXPECT_EQ(PathValidator::GetUtf8ByteCount(c.text), c.expected);
}

// Containment goes by whole path components after case, slash direction, trailing separators and
// '..' are normalised. So C:\WindowsApps is not inside C:\Windows, and C:\Windows\..\Games leaves
// it.
TEST(PathValidator, PathInclude) {
    const struct {
        std::wstring path;
        std::wstring directory;
        bool expected;
    } cases[] = {
        {L"C:\\Windows", L"C:\\Windows", true},
        {L"c:/windows/system32/", L"C:\\Windows", true},
        {L"C:\\WINDOWS\\System32\\drivers", L"c:\\windows\\", true},
        {L"C:\\WindowsApps", L"C:\\Windows", false},
        {L"C:\\", L"C:\\Windows", false},
        {L"C:\\Windows\\..\\Games", L"C:\\Windows", false},
        {L"C:\\Games", L"C:\\", true},
        {L"D:\\Windows", L"C:\\Windows", false},
        {L"", L"C:\\Windows", false},
        {L"C:\\Windows", L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathValidator::PathInclude(c.path, c.directory), c.expected)
            << Narrow(c.path) << " in " << Narrow(c.directory);
}

// The flagged characters in these rows are #, [, ], % and ^; hyphens, blanks and parentheses pass.
TEST(PathValidator, IsPathContainsInvalidChar) {
    const PathCase cases[] = {
        {L"D:\\Game#1", true}, {L"D:\\[x]", true}, {L"D:\\100%", true}, {L"D:\\a^b", true},
        {L"D:\\x]", true},     {L"D:\\Game-1", false}, {L"", false},  {L"C:\\Program Files (x86)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(PathValidator::IsPathContainsInvalidChar(c.path), c.expected) << Narrow(c.path);
}

// A folder named by its 8.3 short name is judged by its long name.
TEST(PathValidator, ShortNamesAreExpanded) {
    const auto folder = std::filesystem::temp_directory_path() / L"SkarnLongFolderName";
    std::filesystem::create_directories(folder);
    wchar_t shortName[MAX_PATH];
    // GetShortPathNameW returns the characters written without the terminator, or zero on failure.
    // A result without '~' came back unshortened and would test nothing.
    const DWORD length = GetShortPathNameW(folder.c_str(), shortName, MAX_PATH);
    const std::wstring shortPath(shortName, length);
    if (length == 0 || shortPath.find(L'~') == std::wstring::npos) {
        std::filesystem::remove(folder);
        GTEST_SKIP() << "this file system gives no 8.3 short name for " << folder.string();
    }
    // The short name is tried both as the path and as the directory, so expansion must happen on
    // each argument.
    EXPECT_TRUE(PathValidator::PathInclude(shortPath + L"\\Skarn", folder.wstring())) << Narrow(shortPath);
    EXPECT_TRUE(PathValidator::PathInclude(folder.wstring(), shortPath)) << Narrow(shortPath);
    std::filesystem::remove(folder);
}

} // namespace
