/*
 * Checks that LauncherEnvironment::Build copies a Windows-style environment block in order, with
 * each value whole. It drops only entries whose name is exactly COMPLUS_Version, plus entries
 * whose name starts with '='. Block writes the expected layout, so an empty result is two NULs,
 * the same as a null input.
 */
#include "LauncherEnvironment.h"

#include <gtest/gtest.h>

#include <string>

using TavlenLauncher::Installer::LauncherEnvironment;

namespace {

// A block from its entries: each ended by a NUL, one more NUL after the last.
std::wstring Block(std::initializer_list<std::wstring> entries) {
    std::wstring block;
    for (const auto& entry : entries) {
        block += entry;
        block.push_back(L'\0');
    }
    // With no entries, the one NUL here and the closing one below give the two-NUL form of an
    // empty block.
    if (block.empty()) block.push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

TEST(LauncherEnvironmentTest, DropsOnlyTheInstallersRuntimeChoiceAndTheHiddenDriveEntries) {
    const struct {
        const char* name;
        std::wstring block;
        std::wstring expected;
    } cases[] = {
        {"the variable among others, order kept",
         Block({L"=C:=C:\\Games", L"ALLUSERSPROFILE=C:\\ProgramData", L"COMPLUS_Version=v9.0.0", L"PATH=C:\\windows",
                L"游戏目录=D:\\游戏"}),
         Block({L"ALLUSERSPROFILE=C:\\ProgramData", L"PATH=C:\\windows", L"游戏目录=D:\\游戏"})},
        // The name is compared exactly: another spelling is another variable here.
        {"other letter case kept", Block({L"complus_version=v2", L"COMPLUS_VERSION=v3"}),
         Block({L"complus_version=v2", L"COMPLUS_VERSION=v3"})},
        {"a longer name that starts alike kept", Block({L"COMPLUS_VersionX=1", L"COMPLUS_Version2=2"}),
         Block({L"COMPLUS_VersionX=1", L"COMPLUS_Version2=2"})},
        {"an empty value dropped too", Block({L"COMPLUS_Version=", L"A=1"}), Block({L"A=1"})},
        {"values with '=' and blanks kept whole", Block({L"OPTS=a=b c", L"EMPTY="}),
         Block({L"OPTS=a=b c", L"EMPTY="})},
        {"only hidden entries", Block({L"=C:=C:\\", L"=ExitCode=00000000", L"COMPLUS_Version=v9.0.0"}), Block({})},
        {"an empty block", Block({}), Block({})},
    };
    for (const auto& c : cases) {
        // Only a pointer is passed, so Build must find the end itself at the empty entry. The
        // wstring keeps its embedded NULs for this.
        EXPECT_EQ(LauncherEnvironment::Build(c.block.c_str()), c.expected) << c.name;
    }
    EXPECT_EQ(LauncherEnvironment::Build(nullptr), Block({}));
}

} // namespace
