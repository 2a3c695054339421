// The whole install sequence under Wine, on the prefix's real registry, file
// system and shell, with the product's packages handed to it as files (so that a
// test can also hand it a damaged copy). The reports arrive as the installer
// window would receive them.
#include "InstallConfigUtil.h"
#include "InstallLogic.h"
#include "MachineState.h"
#include "ShellLinks.h"
#include "SkarnVersion.h"
#include "TestResources.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SkarnTest::RawValue;
using TavlenLauncher::InstallConfigUtil::InstallConfigUtil;
using TavlenLauncher::Installer::InstallLogic;
using ::testing::ElementsAre;

constexpr const wchar_t* kSessionManager = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const wchar_t* kPendingRenames = L"PendingFileRenameOperations";
// This program's file name, UTF-8 then Base64, worked out by hand.
constexpr const wchar_t* kOwnName = L"SW5zdGFsbFNlcXVlbmNlV2luVGVzdC5leGU="; // InstallSequenceWinTest.exe

fs::path HostPath(const std::string& unixPath) { return fs::path("Z:" + unixPath); }
fs::path Generated(const char* name) { return HostPath(SKARN_GENERATED_RESOURCE_DIR) / name; }

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The package's directory, read here independently of the installer's reader:
// each entry's name and where its stored hash lies in the package.
struct Entry {
    std::string name;
    std::size_t hashOffset = 0;
};

std::vector<Entry> PackageDirectory(const std::string& package) {
    std::size_t at = 0;
    const auto int32 = [&] {
        std::int32_t value = 0;
        std::memcpy(&value, package.data() + at, 4);
        at += 4;
        return value;
    };
    std::vector<Entry> entries(static_cast<std::size_t>(int32()));
    for (auto& entry : entries) {
        std::size_t length = 0;
        for (int shift = 0;; shift += 7) {
            const auto byte = static_cast<std::uint8_t>(package[at++]);
            length |= static_cast<std::size_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) break;
        }
        entry.name = package.substr(at, length);
        at += length + 4; // the name, then the size
        entry.hashOffset = at;
        at += 16;
    }
    return entries;
}

fs::path EntryPath(const fs::path& install, const Entry& entry) {
    return install / fs::path(std::u8string(entry.name.begin(), entry.name.end()));
}

// What the window is told, in order, with the threads it is told on.
class Reports {
public:
    Reports() : arrived(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Reports() { CloseHandle(arrived); }

    InstallLogic::ProgressReport Progress() {
        return [this](float fraction) {
            const std::lock_guard guard(lock);
            progress.push_back(fraction);
            progressThreads.push_back(GetCurrentThreadId());
            lastProgressAt = std::chrono::steady_clock::now();
        };
    }
    InstallLogic::OutcomeReport Outcome() {
        return [this](bool succeeded) {
            const std::lock_guard guard(lock);
            outcomes.push_back(succeeded);
            outcomeAt = std::chrono::steady_clock::now();
            SetEvent(arrived);
        };
    }
    bool WaitForOutcome() {
        const bool came = WaitForSingleObject(arrived, 120000) == WAIT_OBJECT_0;
        // Long enough for a second outcome, from a second timer say, to show up.
        Sleep(300);
        return came;
    }

    std::mutex lock;
    std::vector<float> progress;
    std::vector<DWORD> progressThreads;
    std::vector<bool> outcomes;
    std::chrono::steady_clock::time_point lastProgressAt{};
    std::chrono::steady_clock::time_point outcomeAt{};

private:
    HANDLE arrived;
};

// The reports of a sequence that got through `files` of `total` package files:
// 0, 0.05, 0.06, then each file's share mapped onto 0.06 to 0.96 with a rounding
// after the product and another after the sum.
std::vector<float> ExpectedProgress(std::size_t files, std::size_t total, bool finished) {
    std::vector<float> reports{0.0f, 0.05f, 0.06f};
    for (std::size_t done = 1; done <= files; ++done) {
        const float share = static_cast<float>(done) / static_cast<float>(total);
        const float scaled = share * 0.9f;
        reports.push_back(scaled + 0.06f);
    }
    if (finished) reports.push_back(1.0f);
    return reports;
}

class InstallSequenceWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(turn.Held());
        savedPending = SkarnTest::ReadValue(kSessionManager, kPendingRenames);
        savedTdrDelay = SkarnTest::ReadValue(SkarnTest::kGraphicsDriversKey, L"TdrDelay");
        SkarnTest::DeleteKey(SkarnTest::kUninstallKey);
        SkarnTest::RemoveShortcuts();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path(temp) / (std::string("skarn-sequence-") + info->name());
        RemoveTree(root);
        fs::create_directories(root);
        // 安装 目录: CJK and a blank, as a user may well type.
        install = root / L"安装 目录";
        SkarnTest::SetTestResource("UNINST", Generated("UNINST.pkg"));
        SkarnTest::SetTestResource("LAUNCHER", Generated("LAUNCHER.pkg"));
        SkarnTest::SetTestResource("INSTCFG", Generated("INSTCFG"));
        package = ReadBytes(Generated("LAUNCHER.pkg"));
        entries = PackageDirectory(package);
        ASSERT_GE(entries.size(), 3u);
    }
    void TearDown() override {
        SkarnTest::ClearTestResources();
        SkarnTest::WriteValue(kSessionManager, kPendingRenames, savedPending);
        SkarnTest::WriteValue(SkarnTest::kGraphicsDriversKey, L"TdrDelay", savedTdrDelay);
        SkarnTest::DeleteKey(SkarnTest::kUninstallKey);
        SkarnTest::RemoveShortcuts();
        RemoveTree(root);
    }

    static void RemoveTree(const fs::path& directory) {
        std::error_code error;
        if (!fs::exists(directory, error)) return;
        for (auto it = fs::recursive_directory_iterator(directory, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error))
            SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(directory, error);
    }

    std::string Staged(const Entry& entry) const {
        return ReadBytes(HostPath(SKARN_LAUNCHER_STAGE_DIR) / fs::path(std::u8string(entry.name.begin(), entry.name.end())));
    }

    // Runs the sequence on the calling thread, its output captured.
    std::string RunHere(const std::wstring& directory, Reports& reports) {
        ::testing::internal::CaptureStdout();
        InstallLogic::RunInstall(directory, false, reports.Progress(), reports.Outcome());
        return ::testing::internal::GetCapturedStdout();
    }

    SkarnTest::MachineStateTurn turn;
    std::optional<RawValue> savedPending;
    std::optional<RawValue> savedTdrDelay;
    fs::path root;
    fs::path install;
    std::string package;
    std::vector<Entry> entries;
};

// The uninstall entry as the prefix's own reg.exe exports it (UTF-16 text).
std::wstring ExportedUninstallEntry(const fs::path& file) {
    std::wstring commandLine = L"reg.exe export \"HKLM\\" + std::wstring(SkarnTest::kUninstallKey) + L"\" \"" +
                               file.wstring() + L"\" /y";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
        return L"";
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const std::string bytes = ReadBytes(file);
    if (bytes.size() < 2) return L"";
    std::wstring text(bytes.size() / 2 - 1, L'\0');
    std::memcpy(text.data(), bytes.data() + 2, text.size() * 2); // after the byte-order mark
    return text;
}

// A string as a .reg file writes it between its quotes.
std::wstring RegEscaped(const std::wstring& text) {
    std::wstring escaped;
    for (const wchar_t c : text) {
        if (c == L'\\' || c == L'"') escaped += L'\\';
        escaped += c;
    }
    return escaped;
}

TEST_F(InstallSequenceWinTest, WholeInstallationThenAgainWithATrailingBackslash) {
    const std::wstring plain = install.wstring();
    std::wstring previousKey;
    for (const std::wstring& directory : {plain, plain + L"\\"}) {
        SCOPED_TRACE(fs::path(directory).string());
        Reports reports;
        InstallLogic::DoInstall(directory, false, reports.Progress(), reports.Outcome());
        ASSERT_TRUE(reports.WaitForOutcome());
        const std::lock_guard guard(reports.lock);

        EXPECT_THAT(reports.outcomes, ElementsAre(true));
        EXPECT_EQ(reports.progress, ExpectedProgress(entries.size(), entries.size(), true));
        for (const DWORD thread : reports.progressThreads) EXPECT_NE(thread, GetCurrentThreadId());
        // The finish is reported after the 50 ms wait (a timer may fire a tick early).
        EXPECT_GE(reports.outcomeAt - reports.lastProgressAt, 40ms);

        for (const auto& entry : entries) EXPECT_EQ(ReadBytes(EntryPath(install, entry)), Staged(entry)) << entry.name;
        EXPECT_EQ(ReadBytes(install / L"uninst.exe"), ReadBytes(HostPath(SKARN_UNINST_FILE)));

        const auto config = InstallConfigUtil::LoadInstallConfig(install / L"installConfig.ini");
        ASSERT_TRUE(config.has_value());
        const auto* installMember = config->Find(L"install");
        ASSERT_TRUE(installMember && installMember->IsMap());
        const auto* recorded = installMember->AsMap().Find(L"installExe");
        ASSERT_TRUE(recorded && recorded->IsString());
        EXPECT_EQ(recorded->AsString(), kOwnName);
        // The rest of the shipped document is still there.
        ASSERT_TRUE(installMember->AsMap().Find(L"product"));
        EXPECT_EQ(installMember->AsMap().Find(L"product")->AsString(), L"Skarn");
        ASSERT_TRUE(config->Find(L"version"));
        EXPECT_EQ(config->Find(L"version")->AsString(), SKARN_VERSION_W);

        // The uninstall entry: the directory exactly as given, every joined path
        // with one backslash.
        const struct {
            const wchar_t* name;
            std::wstring value;
        } values[] = {
            {L"InstPath", directory},
            {L"DisplayName", L"Skarn"},
            {L"UninstallString", L"\"" + plain + L"\\uninst.exe\""},
            {L"DisplayIcon", plain + L"\\Skarn.exe"},
            {L"Publisher", L"skarn-game.com"},
            {L"DisplayVersion", SKARN_VERSION_W},
            {L"INTERNAL_VERSION", SKARN_VERSION_W},
        };
        const std::wstring exported = ExportedUninstallEntry(root / L"entry.reg");
        for (const auto& value : values) {
            EXPECT_EQ(SkarnTest::ReadString(SkarnTest::kUninstallKey, value.name), value.value) << value.name;
            const std::wstring line = L"\"" + std::wstring(value.name) + L"\"=\"" + RegEscaped(value.value) + L"\"";
            EXPECT_NE(exported.find(line), std::wstring::npos) << fs::path(line).string();
        }
        const auto key = SkarnTest::ReadString(SkarnTest::kUninstallKey, L"UninstallKey");
        ASSERT_TRUE(key.has_value());
        EXPECT_TRUE(std::regex_match(*key, std::wregex(L"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
            << fs::path(*key).string();
        EXPECT_NE(*key, previousKey) << "each installation records a new key";
        previousKey = *key;

        EXPECT_EQ(SkarnTest::ReadValue(SkarnTest::kGraphicsDriversKey, L"TdrDelay"), SkarnTest::Dword(10));

        const auto startMenu = SkarnTest::KnownFolderPath(FOLDERID_CommonPrograms) / L"Skarn";
        EXPECT_EQ(SkarnTest::LinkTarget(startMenu / L"Skarn.lnk"), plain + L"\\Skarn.exe");
        EXPECT_EQ(SkarnTest::LinkTarget(startMenu / L"卸载Skarn.lnk"), plain + L"\\uninst.exe");
        EXPECT_FALSE(fs::exists(SkarnTest::KnownFolderPath(FOLDERID_PublicDesktop) / L"Skarn.lnk"));
    }
}

TEST_F(InstallSequenceWinTest, ConfigurationThatCannotBeWrittenFailsAfterTheUninstaller) {
    // Another writer holds "installConfig.ini" and shares nothing. (A read-only
    // file would do on Windows; Wine running as root writes read-only files, see
    // the next test.)
    fs::create_directories(install);
    const auto config = install / L"installConfig.ini";
    const HANDLE held = CreateFileW(config.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(held, "earlier", 7, &written, nullptr);
    Reports reports;
    const std::string output = RunHere(install.wstring(), reports);
    CloseHandle(held);
    ASSERT_TRUE(reports.WaitForOutcome());
    const std::lock_guard guard(reports.lock);
    EXPECT_THAT(reports.outcomes, ElementsAre(false));
    EXPECT_EQ(reports.progress, (std::vector<float>{0.0f, 0.05f}));
    // One line naming what failed, kind and message.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_THAT(output, ::testing::StartsWith("Install error: TavlenLauncher::IOException: Cannot create file"))
        << output;
    EXPECT_THAT(output, ::testing::HasSubstr("installConfig.ini")) << output;
    EXPECT_EQ(ReadBytes(install / L"uninst.exe"), ReadBytes(HostPath(SKARN_UNINST_FILE)));
    EXPECT_EQ(ReadBytes(config), "earlier");
    EXPECT_FALSE(fs::exists(EntryPath(install, entries[0])));
    EXPECT_FALSE(SkarnTest::ReadValue(SkarnTest::kUninstallKey, L"InstPath").has_value());
}

TEST_F(InstallSequenceWinTest, ReadOnlyConfigurationIsNotMadeWritable) {
    // Unlike the package's files, "installConfig.ini" keeps its read-only
    // attribute, which on Windows fails its creation. Wine running as root opens
    // read-only files for writing all the same, so only the attribute can be
    // checked here.
    fs::create_directories(install);
    const auto config = install / L"installConfig.ini";
    std::ofstream(config, std::ios::binary) << "earlier";
    ASSERT_TRUE(SetFileAttributesW(config.c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        InstallLogic::CreateInstallConfig(install.wstring());
    } catch (const std::exception&) {
        // The Windows outcome.
    }
    EXPECT_NE(GetFileAttributesW(config.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(InstallSequenceWinTest, ExtractionFailuresKeepEverythingWrittenBefore) {
    // Another writer holds the second file open and shares nothing; a damaged copy
    // of the package carries a wrong hash for its last file.
    const struct {
        const char* label;
        std::size_t failingEntry;
        bool damagedPackage;
        const char* message;
    } cases[] = {
        {"locked file", 1, false, "Cannot create file"},
        {"wrong stored hash", entries.size() - 1, true, "Failed Verify "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RemoveTree(install);
        SkarnTest::DeleteKey(SkarnTest::kUninstallKey);
        if (c.damagedPackage) {
            std::string damaged = package;
            damaged[entries[c.failingEntry].hashOffset + 5] ^= 0x01;
            const auto copy = root / L"LAUNCHER-damaged.pkg";
            std::ofstream(copy, std::ios::binary | std::ios::trunc) << damaged;
            SkarnTest::SetTestResource("LAUNCHER", copy);
        } else {
            SkarnTest::SetTestResource("LAUNCHER", Generated("LAUNCHER.pkg"));
        }
        HANDLE held = INVALID_HANDLE_VALUE;
        if (!c.damagedPackage) {
            const auto locked = EntryPath(install, entries[c.failingEntry]);
            fs::create_directories(locked.parent_path());
            held = CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        Reports reports;
        const std::string output = RunHere(install.wstring(), reports);
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        ASSERT_TRUE(reports.WaitForOutcome());
        const std::lock_guard guard(reports.lock);
        EXPECT_THAT(reports.outcomes, ElementsAre(false));
        EXPECT_EQ(reports.progress, ExpectedProgress(c.failingEntry, entries.size(), false));
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_THAT(output, ::testing::HasSubstr(c.message)) << output;
        // Nothing already written is taken back.
        EXPECT_EQ(ReadBytes(install / L"uninst.exe"), ReadBytes(HostPath(SKARN_UNINST_FILE)));
        EXPECT_TRUE(fs::exists(install / L"installConfig.ini"));
        EXPECT_EQ(SkarnTest::ReadString(SkarnTest::kUninstallKey, L"InstPath"), install.wstring());
        for (std::size_t i = 0; i < c.failingEntry; ++i)
            EXPECT_EQ(ReadBytes(EntryPath(install, entries[i])), Staged(entries[i])) << entries[i].name;
        if (c.damagedPackage) {
            // The file that failed its check stays with what it received.
            EXPECT_TRUE(fs::exists(EntryPath(install, entries[c.failingEntry])));
        }
        // The sequence stopped at the failure: nothing after it was made.
        for (std::size_t i = c.failingEntry + 1; i < entries.size(); ++i)
            EXPECT_FALSE(fs::exists(EntryPath(install, entries[i]))) << entries[i].name;
        EXPECT_FALSE(fs::exists(SkarnTest::KnownFolderPath(FOLDERID_CommonPrograms) / L"Skarn"));
    }
}

TEST_F(InstallSequenceWinTest, WithoutWriteAccessToTheRegistryTheInstallationStillSucceeds) {
    ASSERT_TRUE(SkarnTest::WriteValue(SkarnTest::kGraphicsDriversKey, L"TdrDelay", SkarnTest::Dword(0)));
    {
        SkarnTest::WriteDeniedKey uninstall(SkarnTest::kUninstallKey);
        SkarnTest::WriteDeniedKey graphics(SkarnTest::kGraphicsDriversKey);
        ASSERT_TRUE(uninstall.Denied());
        ASSERT_TRUE(graphics.Denied());
        Reports reports;
        InstallLogic::DoInstall(install.wstring(), false, reports.Progress(), reports.Outcome());
        ASSERT_TRUE(reports.WaitForOutcome());
        const std::lock_guard guard(reports.lock);
        EXPECT_THAT(reports.outcomes, ElementsAre(true));
        EXPECT_EQ(reports.progress, ExpectedProgress(entries.size(), entries.size(), true));
        EXPECT_FALSE(SkarnTest::ReadValue(SkarnTest::kUninstallKey, L"InstPath").has_value());
        EXPECT_EQ(SkarnTest::ReadValue(SkarnTest::kGraphicsDriversKey, L"TdrDelay"), SkarnTest::Dword(0));
    }
    for (const auto& entry : entries) EXPECT_EQ(ReadBytes(EntryPath(install, entry)), Staged(entry)) << entry.name;
}

TEST_F(InstallSequenceWinTest, RegistryEntryAndGraphicsTimeout) {
    // TdrDelay is raised to 10 unless it holds a 32-bit integer of at least 10.
    const struct {
        const char* label;
        std::optional<RawValue> before;
        RawValue after;
    } cases[] = {
        {"missing", std::nullopt, SkarnTest::Dword(10)},
        {"0", SkarnTest::Dword(0), SkarnTest::Dword(10)},
        {"9", SkarnTest::Dword(9), SkarnTest::Dword(10)},
        {"0xFFFFFFFF is -1", SkarnTest::Dword(0xFFFFFFFF), SkarnTest::Dword(10)},
        {"text 20", SkarnTest::String(L"20"), SkarnTest::Dword(10)},
        {"64-bit 20", SkarnTest::Qword(20), SkarnTest::Dword(10)},
        {"10", SkarnTest::Dword(10), SkarnTest::Dword(10)},
        {"60", SkarnTest::Dword(60), SkarnTest::Dword(60)},
        {"0x7FFFFFFF", SkarnTest::Dword(0x7FFFFFFF), SkarnTest::Dword(0x7FFFFFFF)},
        {"a two-byte value", RawValue{REG_DWORD, {20, 0}}, SkarnTest::Dword(10)},
    };
    // Other values under the uninstall key stay; the entry's own are replaced.
    ASSERT_TRUE(SkarnTest::WriteValue(SkarnTest::kUninstallKey, L"Extra", SkarnTest::String(L"kept")));
    ASSERT_TRUE(SkarnTest::WriteValue(SkarnTest::kUninstallKey, L"DisplayName", SkarnTest::Dword(1)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(SkarnTest::WriteValue(SkarnTest::kGraphicsDriversKey, L"TdrDelay", c.before));
        InstallLogic::CreateReg(L"D:\\Games\\");
        EXPECT_EQ(SkarnTest::ReadValue(SkarnTest::kGraphicsDriversKey, L"TdrDelay"), c.after);
    }
    EXPECT_EQ(SkarnTest::ReadString(SkarnTest::kUninstallKey, L"Extra"), L"kept");
    EXPECT_EQ(SkarnTest::ReadString(SkarnTest::kUninstallKey, L"DisplayName"), L"Skarn");
    EXPECT_EQ(SkarnTest::ReadString(SkarnTest::kUninstallKey, L"InstPath"), L"D:\\Games\\");
    EXPECT_EQ(SkarnTest::ReadString(SkarnTest::kUninstallKey, L"UninstallString"), L"\"D:\\Games\\uninst.exe\"");
    EXPECT_EQ(SkarnTest::ReadString(SkarnTest::kUninstallKey, L"DisplayIcon"), L"D:\\Games\\Skarn.exe");
}

} // namespace
