// Choosing and checking the install folder under Wine: the folder an earlier
// installation recorded in the prefix's registry, the free space of the prefix's
// drives (C: and Z: exist, Q: does not), and the line under the path field.
#include "InstallLogic.h"
#include "MachineState.h"
#include "PathInfo.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <thread>

// winbase.h's 16-bit-era macro of that name would rename the drive query.
#undef GetFreeSpace

namespace {

using SkarnTest::RawValue;
using TavlenLauncher::Installer::InstallLogic;
using TavlenLauncher::Installer::PathInfo;
using TavlenLauncher::Installer::PathState;

// 10 MiB is 10 × 1024 × 1024 bytes. kTooMuch is the largest int64, which no drive's free space can
// reach.
constexpr std::int64_t kTenMiB = 10485760;
constexpr std::int64_t kTooMuch = std::numeric_limits<std::int64_t>::max();

// A valid path of exactly length units on C:.
std::wstring PathOfLength(std::size_t length) {
    // "C:\Games\" is 9 units, so length must be at least 9. For 110, it appends 101 'x'.
    std::wstring path = L"C:\\Games\\";
    path.append(length - path.size(), L'x');
    return path;
}

TEST(InstallPathWinTest, FreeSpaceOfADriveLetter) {
    // Bit 16 of the drive mask is Q:. It must be absent for Q: to stand for a missing drive below.
    ASSERT_EQ(GetLogicalDrives() & (1u << ('Q' - 'A')), 0u) << "the prefix has a Q: drive";
    EXPECT_GT(InstallLogic::GetFreeSpace(L'C'), 0);
    EXPECT_GT(InstallLogic::GetFreeSpace(L'c'), 0);
    EXPECT_GT(InstallLogic::GetFreeSpace(L'Z'), 0);
    // Each of these must report 0: a missing letter, a digit, punctuation, NUL, and letters
    // outside A–Z, including a fullwidth C.
    for (const wchar_t notADrive : {L'Q', L'1', L'\\', L'\0', L':', L'é', L'Ｃ'})
        EXPECT_EQ(InstallLogic::GetFreeSpace(notADrive), 0) << static_cast<int>(notADrive);
}

// The cases fix the rule order. A 131-unit path inside Windows reports InWindowsDirectory, not
// TooLong, so the Windows rule comes before length. A 200-unit path with kTooMuch reports TooLong,
// so length comes before space. 110 units passes and 111 fails.
TEST(InstallPathWinTest, ChechInstallPathRulesInOrder) {
    const struct {
        std::wstring path;
        std::int64_t required;
        PathState state;
    } cases[] = {
        {L"C:\\Games\\SkarnLauncher", kTenMiB, PathState::Ok},
        {L"c:/games/SkarnLauncher/", kTenMiB, PathState::Ok},
        // The drive-root, length-in-bytes and "#%^[]" rules are not this check's.
        {L"C:\\", kTenMiB, PathState::Ok},
        {L"C:\\Games#1", kTenMiB, PathState::Ok},
        {PathOfLength(110), kTenMiB, PathState::Ok},
        {PathOfLength(111), kTenMiB, PathState::TooLong},
        {L"Games\\SkarnLauncher", kTenMiB, PathState::InvalidPath},
        {L"Q:\\Games", kTenMiB, PathState::InvalidPath},
        {L"", kTenMiB, PathState::InvalidPath},
        {L"C:\\windows", kTenMiB, PathState::InWindowsDirectory},
        {L"c:\\WINDOWS\\system32\\Skarn", kTenMiB, PathState::InWindowsDirectory},
        {L"C:\\windows\\" + std::wstring(120, L'x'), kTenMiB, PathState::InWindowsDirectory},
        {L"C:\\WindowsApps\\Skarn", kTenMiB, PathState::Ok},
        {PathOfLength(200), kTooMuch, PathState::TooLong},
        {L"C:\\Games\\SkarnLauncher", kTooMuch, PathState::NotEnoughSpace},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstallLogic::ChechInstallPath(c.path, c.required), c.state) << std::string(c.path.begin(), c.path.end());
}

class RecordedPathWinTest : public ::testing::Test {
protected:
    // SetUp asserts that the shared machine-state turn is held before the uninstall key is
    // deleted, so each test starts without a key.
    void SetUp() override {
        ASSERT_TRUE(turn.Held());
        SkarnTest::DeleteKey(SkarnTest::kUninstallKey);
    }
    void TearDown() override { SkarnTest::DeleteKey(SkarnTest::kUninstallKey); }
    SkarnTest::MachineStateTurn turn;
};

TEST_F(RecordedPathWinTest, TheRecordedFolderOrProgramFiles) {
    const std::wstring fallback = L"C:\\Program Files\\SkarnLauncher";
    // Every rejected or unreadable recorded value falls back to this folder.
    const struct {
        const char* label;
        bool keyExists;
        std::optional<RawValue> recorded;
        std::int64_t required;
        std::wstring proposed;
    } cases[] = {
        {"no key", false, std::nullopt, kTenMiB, fallback},
        {"no value", true, std::nullopt, kTenMiB, fallback},
        {"acceptable", true, SkarnTest::String(L"C:\\Games\\SkarnLauncher"), kTenMiB, L"C:\\Games\\SkarnLauncher"},
        {"trailing backslash kept", true, SkarnTest::String(L"C:\\Games\\安装\\"), kTenMiB, L"C:\\Games\\安装\\"},
        {"drive root is proposed", true, SkarnTest::String(L"C:\\"), kTenMiB, L"C:\\"},
        {"110 units", true, SkarnTest::String(PathOfLength(110)), kTenMiB, PathOfLength(110)},
        {"111 units", true, SkarnTest::String(PathOfLength(111)), kTenMiB, fallback},
        {"missing drive", true, SkarnTest::String(L"Q:\\Games"), kTenMiB, fallback},
        {"relative", true, SkarnTest::String(L"Games"), kTenMiB, fallback},
        {"inside Windows", true, SkarnTest::String(L"C:\\windows\\Skarn"), kTenMiB, fallback},
        {"not enough space", true, SkarnTest::String(L"C:\\Games\\SkarnLauncher"), kTooMuch, fallback},
        {"a number", true, SkarnTest::Dword(7), kTenMiB, fallback},
        {"several strings", true, SkarnTest::String(L"C:\\Games", REG_MULTI_SZ), kTenMiB, fallback},
        {"empty", true, SkarnTest::String(L""), kTenMiB, fallback},
        // Stored without its terminating NUL: still the same text.
        {"no terminator", true, RawValue{REG_SZ, {'C', 0, ':', 0, '\\', 0, 'G', 0}}, kTenMiB, L"C:\\G"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The key is deleted for each case, so no value leaks from one case into the next.
        SkarnTest::DeleteKey(SkarnTest::kUninstallKey);
        if (c.keyExists) {
            // An unrelated value creates the key without InstPath, which separates "no value" from
            // "no key".
            ASSERT_TRUE(SkarnTest::WriteValue(SkarnTest::kUninstallKey, L"Other", SkarnTest::Dword(1)));
        }
        if (c.recorded) {
            ASSERT_TRUE(SkarnTest::WriteValue(SkarnTest::kUninstallKey, L"InstPath", c.recorded));
        }
        EXPECT_EQ(InstallLogic::GetDefInstallPath(c.required), c.proposed);
    }
}

// The folder judged is the folder the system opens for the text, and the one
// installed into: the line, the button and the installation see the same one.
TEST(InstallPathWinTest, JudgeNamesTheFolderTheSystemResolves) {
    // Trailing spaces and dots of a segment are dropped, "." and ".." are resolved, and doubled
    // separators collapse. A segment that keeps a trailing space before a further segment makes
    // the path invalid. An invalid path gives an empty folder.
    const struct {
        std::wstring path;
        std::wstring folder;
        std::optional<PathInfo::Problem> problem;
    } cases[] = {
        {L"C:\\Games\\Skarn", L"C:\\Games\\Skarn", std::nullopt},
        {L"C:\\Games\\Skarn ", L"C:\\Games\\Skarn", std::nullopt},
        {L"C:\\Games\\Skarn. . ", L"C:\\Games\\Skarn", std::nullopt},
        {L"C:/Games/./Old/../Skarn", L"C:\\Games\\Skarn", std::nullopt},
        {L"C:\\Games.\\Skarn", L"C:\\Games\\Skarn", std::nullopt},
        {L"C:\\Games\\\\Skarn\\", L"C:\\Games\\Skarn\\", std::nullopt},
        {L"C:\\Windows.\\Skarn", L"C:\\Windows\\Skarn", PathInfo::Problem::InWindowsDirectory},
        {L"C:\\Games\\..", L"C:\\", PathInfo::Problem::DiskRoot},
        {L"C:\\Games\\Skarn \\sub", L"", PathInfo::Problem::InvalidPath},
        {L"Games\\Skarn", L"", PathInfo::Problem::InvalidPath},
    };
    for (const auto& c : cases) {
        const auto verdict = PathInfo::Judge(c.path);
        EXPECT_EQ(verdict.folder, c.folder) << std::string(c.path.begin(), c.path.end());
        EXPECT_EQ(verdict.problem, c.problem) << std::string(c.path.begin(), c.path.end());
    }
}

// Another program rewrites the recorded folder, now shorter, now longer, while
// it is read: every read still gets one of the two texts whole, never the
// Program Files proposal of a value that could not be read.
TEST_F(RecordedPathWinTest, AValueRewrittenWhileItIsReadIsReadWhole) {
    const std::wstring shorter = L"C:\\Games\\Skarn";
    // The longer text is 109 units, under the 110 limit, so both texts are acceptable proposals.
    const std::wstring longer = L"C:\\Games\\" + std::wstring(100, L'x');
    ASSERT_TRUE(SkarnTest::WriteValue(SkarnTest::kUninstallKey, L"InstPath", SkarnTest::String(shorter)));
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // The writer alternates the two texts as fast as it can until the reader sets stop.
        for (bool flip = false; !stop; flip = !flip)
            SkarnTest::WriteValue(SkarnTest::kUninstallKey, L"InstPath", SkarnTest::String(flip ? longer : shorter));
    });
    int reads = 0;
    int torn = 0;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
         std::chrono::steady_clock::now() < until; ++reads) {
        const std::wstring proposed = InstallLogic::GetDefInstallPath(kTenMiB);
        // The fallback folder or any mixed text counts as torn.
        if (proposed != shorter && proposed != longer) ++torn;
    }
    stop = true;
    writer.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

TEST(InstallPathWinTest, PathLineForEachRuleInOrder) {
    // The expected space line uses C:'s current free space, the same figure Describe is given to
    // work from.
    const auto space = [](std::int64_t required) {
        return PathInfo::ForSpace(required, InstallLogic::GetFreeSpace(L'C'));
    };
    const struct {
        std::wstring path;
        std::int64_t required;
        PathInfo::Line line;
    } cases[] = {
        {L"Games", kTenMiB, PathInfo::ForProblem(PathInfo::Problem::InvalidPath)},
        {L"Q:\\Games", kTenMiB, PathInfo::ForProblem(PathInfo::Problem::InvalidPath)},
        {L"C:\\Games\\Skarn \\sub", kTenMiB, PathInfo::ForProblem(PathInfo::Problem::InvalidPath)},
        {L"C:\\Windows \\Skarn", kTenMiB, PathInfo::ForProblem(PathInfo::Problem::InvalidPath)},
        {L"C:\\windows\\Skarn", kTenMiB, PathInfo::ForProblem(PathInfo::Problem::InWindowsDirectory)},
        {L"C:\\Windows.\\Skarn", kTenMiB, PathInfo::ForProblem(PathInfo::Problem::InWindowsDirectory)},
        {L"C:\\Games\\Skarn ", kTenMiB, space(kTenMiB)},
        // Inside Windows and too long: the Windows rule comes first.
        {L"C:\\windows\\" + std::wstring(150, L'x'), kTenMiB, PathInfo::ForProblem(PathInfo::Problem::InWindowsDirectory)},
        {L"C:\\", kTenMiB, PathInfo::ForProblem(PathInfo::Problem::DiskRoot)},
        {L"C:\\Games\\..", kTenMiB, PathInfo::ForProblem(PathInfo::Problem::DiskRoot)},
        {L"C:\\" + std::wstring(71, L'游'), kTenMiB, PathInfo::ForProblem(PathInfo::Problem::TooLong)},
        {L"C:\\" + std::wstring(60, L'游'), kTenMiB, space(kTenMiB)},
        // "#%^[]" is the install button's rule, not the line's.
        {L"C:\\Games#1", kTenMiB, space(kTenMiB)},
        {L"c:/games/skarn", kTooMuch, space(kTooMuch)},
    };
    for (const auto& c : cases) {
        const auto line = PathInfo::Describe(c.path, c.required);
        EXPECT_EQ(line, c.line) << std::string(c.path.begin(), c.path.end());
    }
    // The space line itself: grey with room to spare, red when short.
    EXPECT_EQ(PathInfo::Describe(L"C:\\Games", kTenMiB).tint, PathInfo::kSpaceTint);
    EXPECT_EQ(PathInfo::Describe(L"C:\\Games", kTooMuch).tint, PathInfo::kProblemTint);
    // kTenMiB is shown as 10MB in the line's leading text.
    EXPECT_EQ(PathInfo::Describe(L"C:\\Games", kTenMiB).text.rfind(L"所需空间: 10MB  剩余空间: ", 0), 0u);
}

} // namespace
