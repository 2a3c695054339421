// What the progress page shows for each report of the install sequence, and the
// path line under the install-path field. Pure logic: both builds run it.
#include "InstallLogic.h"
#include "InstallProgress.h"
#include "PathInfo.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using TavlenLauncher::Installer::InstallLogic;
using TavlenLauncher::Installer::InstallProgress;
using TavlenLauncher::Installer::PathInfo;

TEST(InstallProgressTest, FixedReportsAndTheirBits) {
    // Comparing the raw bits pins the exact floats stored, so a change that still rounds to the
    // same percentage is caught anyway.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(InstallProgress::kUninstallerWritten), 0x3D4CCCCDu);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(InstallProgress::kConfigurationWritten), 0x3D75C28Fu);
    const struct {
        float fraction;
        std::int32_t percentage;
    } cases[] = {
        {InstallProgress::kStarted, 0},
        {InstallProgress::kUninstallerWritten, 5},
        {InstallProgress::kConfigurationWritten, 6},
        {InstallProgress::kFinished, 100},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {3e7f, 2147483647},
        {-3e7f, std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<float>::infinity(), 2147483647},
        // 21474836.0f * 100 is 2147483648 exactly: one past the largest int.
        {21474836.0f, 2147483647},
        {0.004999f, 0},  // 0.4999 + 0.5 truncates to 0
        {-0.004f, 0},    // -0.4 + 0.5 is positive
        {-0.02f, -1},    // -2 + 0.5 truncates toward zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        // The cases show how Percentage rounds: it adds 0.5 to the product with 100 and truncates
        // toward zero. NaN gives 0, and anything past the int range is clamped to that range's
        // ends.
        EXPECT_EQ(InstallProgress::Percentage(c.fraction), c.percentage);
    }
    // The text is a fixed prefix, two spaces, then Percentage's value with a percent sign. A
    // negative value keeps its minus sign.
    EXPECT_EQ(InstallProgress::StatusText(0.06f), L"安装中...  6%");
    EXPECT_EQ(InstallProgress::StatusText(1.0f), L"安装中...  100%");
    EXPECT_EQ(InstallProgress::StatusText(-0.02f), L"安装中...  -1%");
}

TEST(InstallProgressTest, FileReportsMapOntoTheExtractionStretch) {
    const struct {
        int files;
        std::vector<std::int32_t> shown;
    } cases[] = {
        // The third of four files gives 0.73499995, which shows 73, not 74.
        {4, {29, 51, 73, 96}},
        {3, {36, 66, 96}},
        {1, {96}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files);
        std::vector<std::int32_t> shown;
        // Reports run from 1 to the file count, matching the extraction's progress values, which
        // start after the first file and end at 1.
        for (int done = 1; done <= c.files; ++done)
            shown.push_back(InstallProgress::Percentage(
                InstallProgress::ExtractionFraction(static_cast<float>(done) / static_cast<float>(c.files))));
        EXPECT_EQ(shown, c.shown);
    }
    // 0.75 maps exactly to this float, just below 0.735, so the third of four files shows 73.
    EXPECT_EQ(InstallProgress::ExtractionFraction(0.75f), 0.73499995f);
    // Rounded after the product and again after the sum. Seven of twenty files
    // tell the two apart: a fused multiply-add gives 0.37499997, which shows 37.
    EXPECT_EQ(InstallProgress::ExtractionFraction(7.0f / 20.0f), 0.375f);
    EXPECT_EQ(InstallProgress::Percentage(InstallProgress::ExtractionFraction(7.0f / 20.0f)), 38);
}

TEST(GetDispSizeTest, BandEdges) {
    const struct {
        std::int64_t bytes;
        const wchar_t* text;
    } cases[] = {
        {0, L"0B"},
        {10239, L"10239B"},
        {10240, L"10KB"},
        {10485759, L"10239KB"},
        {10485760, L"10MB"},
        {160485760, L"153MB"},
        {10737418239, L"10239MB"},
        {10737418240, L"10GB"},
        {1099511627776, L"1024GB"},
        {10995116277760, L"10240GB"},
        {std::numeric_limits<std::int64_t>::max(), L"8589934591GB"},
        {-1, L"-1B"},
    };
    // Each band holds values below 10240 of its unit, and the count is divided down with
    // truncation: 10485759 / 1024 is 10239.999, shown 10239KB. GB is the last band, so 10 TiB
    // shows 10240GB and int64 max shows 8589934591GB. Negative counts stay in bytes.
    for (const auto& c : cases) EXPECT_EQ(InstallLogic::GetDispSize(c.bytes), c.text) << c.bytes;
}

TEST(PathInfoTest, ProblemsAreRedAndTheSpaceLineTurnsRedWhenShort) {
    const PathInfo::Tint red{255, 0, 0, 1.0f};
    const PathInfo::Tint grey{151, 151, 151, 1.0f};
    EXPECT_EQ(PathInfo::ForProblem(PathInfo::Problem::InvalidPath), (PathInfo::Line{L"路径非法", red}));
    EXPECT_EQ(PathInfo::ForProblem(PathInfo::Problem::InWindowsDirectory), (PathInfo::Line{L"路径是系统目录", red}));
    EXPECT_EQ(PathInfo::ForProblem(PathInfo::Problem::DiskRoot), (PathInfo::Line{L"请不要安装到磁盘根目录", red}));
    EXPECT_EQ(PathInfo::ForProblem(PathInfo::Problem::TooLong),
              (PathInfo::Line{L"路径过长，可能导致程序无法正常运行", red}));

    // 160485760 bytes is 153.05 MiB, displayed as 153MB. The free-space cases compare against
    // these raw bytes.
    const std::int64_t required = 160485760;
    const struct {
        std::int64_t free;
        PathInfo::Line line;
    } cases[] = {
        {std::int64_t{2} << 30, {L"所需空间: 153MB  剩余空间: 2048MB", grey}},
        {std::int64_t{100} << 20, {L"所需空间: 153MB  剩余空间: 100MB", red}},
        {required, {L"所需空间: 153MB  剩余空间: 153MB", grey}},
        {required - 1, {L"所需空间: 153MB  剩余空间: 153MB", red}},
        {0, {L"所需空间: 153MB  剩余空间: 0B", red}},
    };
    // Colour comes from the byte counts, not the rounded text: one byte short still reads 153MB
    // but turns red, and equal space stays grey. 2 GiB falls below the GB band and shows as
    // 2048MB.
    for (const auto& c : cases) EXPECT_EQ(PathInfo::ForSpace(required, c.free), c.line) << c.free;
}

TEST(DriveLetterTest, FirstCharacterOfTheRoot) {
    EXPECT_EQ(InstallLogic::DriveLetter(L"D:\\Games"), L'D');
    EXPECT_EQ(InstallLogic::DriveLetter(L"c:/x"), L'c');
    // A UNC root and a root with a forward slash both give a backslash, and a relative or empty
    // path gives NUL. A drive letter keeps its case.
    EXPECT_EQ(InstallLogic::DriveLetter(L"\\\\server\\share"), L'\\');
    EXPECT_EQ(InstallLogic::DriveLetter(L"/x"), L'\\');
    EXPECT_EQ(InstallLogic::DriveLetter(L"Games"), L'\0');
    EXPECT_EQ(InstallLogic::DriveLetter(L""), L'\0');
}

} // namespace
