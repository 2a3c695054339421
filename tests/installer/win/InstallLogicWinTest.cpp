// The installer's extraction under Wine, on the packages embedded in this test
// program exactly as in the product, and the machine's reboot-time rename list
// in the prefix's registry (restored after each test).
#include "InstallLogic.h"
#include "MoveFileExPendingWrap.h"
#include "ResMgr.h"
#include "WinHandles.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TavlenLauncher::FromFileHandle;
using TavlenLauncher::MoveFileExPendingWrap;
using TavlenLauncher::UniqueHandle;
using TavlenLauncher::UniqueHeldMutex;
using TavlenLauncher::UniqueHKey;
using TavlenLauncher::Installer::InstallLogic;
using ::testing::ElementsAre;

// With kPendingValue, this names the machine-wide REG_MULTI_SZ list of reboot-time renames. Each
// entry is a source followed by a destination, and an empty destination means the source is
// deleted at restart.
constexpr const wchar_t* kSessionManager = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const wchar_t* kPendingValue = L"PendingFileRenameOperations";

// A file that cannot be opened reads as an empty string, so a missing extracted file shows up as a
// failed comparison, not a thrown exception.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Under Wine, Z: exposes the host's root, so the build's Unix paths for the staging folder and
// uninstaller become reachable by prefixing the drive.
fs::path HostPath(const char* unixPath) { return fs::path(std::string("Z:") + unixPath); }

// A registry value as raw type and bytes, or nothing when absent.
struct RawValue {
    DWORD type = 0;
    std::vector<BYTE> data;
};

// Nothing is returned when either the key or the value is missing, and WriteValue turns that back
// into a deletion. The first query passes no buffer and only learns the size and type.
std::optional<RawValue> ReadValue() {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, &opened) != ERROR_SUCCESS) return std::nullopt;
    const UniqueHKey key(opened);
    RawValue value;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), kPendingValue, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    value.data.resize(size);
    // The second query rewrites size with the count it actually stored, hence the resize after it.
    RegQueryValueExW(key.get(), kPendingValue, nullptr, &value.type, value.data.data(), &size);
    value.data.resize(size);
    return value;
}

// Puts back exactly what ReadValue returned: the original type and bytes when present, a deleted
// value when absent. The ASSERT returns from this function on failure, leaving the registry
// untouched.
void WriteValue(const std::optional<RawValue>& value) {
    HKEY created = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                              &created, nullptr),
              ERROR_SUCCESS);
    const UniqueHKey key(created);
    if (value)
        RegSetValueExW(key.get(), kPendingValue, 0, value->type, value->data.data(),
                       static_cast<DWORD>(value->data.size()));
    else
        RegDeleteValueW(key.get(), kPendingValue);
}

// Each string gets its own NUL, then one more NUL ends the list. Example: {L"a", L""} gives
// a,\0,\0,\0, which is 4 wchar_t or 8 bytes. The empty strings are the delete destinations of
// rename pairs.
RawValue MultiString(const std::vector<std::wstring>& strings) {
    std::wstring data;
    for (const auto& text : strings) data += text + L'\0';
    data += L'\0';
    RawValue value{REG_MULTI_SZ, {}};
    const auto* bytes = reinterpret_cast<const BYTE*>(data.data());
    value.data.assign(bytes, bytes + data.size() * sizeof(wchar_t));
    return value;
}

class InstallLogicWinTest : public ::testing::Test {
protected:
    // The mutex is taken before the value is read, so saved never captures another test's edits,
    // and it is released only after TearDown restores it.
    void SetUp() override {
        // ctest runs each test as its own process, several at once; the machine's
        // rename list is one value, so its users take turns.
        registryTurn.reset(CreateMutexW(nullptr, FALSE, L"SkarnTestPendingFileRenameOperations"));
        ASSERT_NE(registryTurn, nullptr);
        WaitForSingleObject(registryTurn.get(), INFINITE);
        // turnHeld adopts the same handle only to release the mutex. TearDown resets it before
        // registryTurn so the release happens while the handle is still open.
        turnHeld.reset(registryTurn.get());
        saved = ReadValue();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets a folder named after itself, so parallel processes never share one.
        // Attributes are cleared first because read-only leftovers from an earlier run would stop
        // remove_all.
        root = fs::path(temp) / (std::string("skarn-") + info->name());
        std::error_code error;
        ClearAttributes(root);
        fs::remove_all(root, error);
        fs::create_directories(root);
        // A non-ASCII name with a space makes every extraction path exercise wide-character
        // handling.
        install = (root / L"安装 目录").wstring();
    }
    void TearDown() override {
        WriteValue(saved);
        turnHeld.reset();
        registryTurn.reset();
        ClearAttributes(root);
        std::error_code error;
        fs::remove_all(root, error);
    }

    // Makes the folder and everything below it writable. A missing folder is skipped, and an
    // iteration error simply ends the walk.
    static void ClearAttributes(const fs::path& directory) {
        std::error_code error;
        if (!fs::exists(directory, error)) return;
        SetFileAttributesW(directory.c_str(), FILE_ATTRIBUTE_NORMAL);
        for (auto it = fs::recursive_directory_iterator(directory, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error))
            SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }

    // Every file the launcher package was made from, relative to the staging folder.
    static std::vector<fs::path> StagedFiles() {
        // Paths are relative to the staging folder so they can be joined to both the install
        // folder and the stage. Their order is the iterator's; the tests use only the set of paths
        // and its count.
        std::vector<fs::path> files;
        const auto stage = HostPath(SKARN_LAUNCHER_STAGE_DIR);
        for (const auto& item : fs::recursive_directory_iterator(stage))
            if (item.is_regular_file()) files.push_back(item.path().lexically_relative(stage));
        return files;
    }

    UniqueHandle registryTurn;
    UniqueHeldMutex turnHeld;
    std::optional<RawValue> saved;
    fs::path root;
    std::wstring install;
};

TEST_F(InstallLogicWinTest, ExtractsEveryStagedFileWithProgress) {
    // Expects one callback per file, each (i+1)/n compared exactly. With 5 files the values are
    // 0.2, 0.4, 0.6, 0.8 and 1.0, and nothing is reported before the first file.
    std::vector<float> progress;
    InstallLogic::ExtractFiles(install, [&](float value) { progress.push_back(value); });
    const auto files = StagedFiles();
    // At least five files keeps an empty or near-empty stage from making the checks below pass
    // trivially.
    ASSERT_GE(files.size(), 5u);
    ASSERT_EQ(progress.size(), files.size());
    for (std::size_t i = 0; i < progress.size(); ++i)
        EXPECT_EQ(progress[i], static_cast<float>(i + 1) / static_cast<float>(files.size()));
    for (const auto& file : files)
        EXPECT_EQ(ReadBytes(fs::path(install) / file), ReadBytes(HostPath(SKARN_LAUNCHER_STAGE_DIR) / file)) << file;
    EXPECT_TRUE(fs::exists(fs::path(install) / L"资源/配置/默认.json"));
}

TEST_F(InstallLogicWinTest, ReadOnlyTargetsAreOverwrittenAndTrailingBackslashIsHarmless) {
    // Both the old launcher and the folder itself are read-only. Extraction must overwrite the
    // file and leave neither attribute set.
    fs::create_directories(install);
    const auto launcher = fs::path(install) / L"Skarn.exe";
    std::ofstream(launcher) << "old";
    SetFileAttributesW(launcher.c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW(install.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY);
    // The trailing backslash must not produce a second folder or any other entry beside the
    // install folder.
    InstallLogic::ExtractFiles(install + L"\\", nullptr);
    EXPECT_EQ(ReadBytes(launcher), ReadBytes(HostPath(SKARN_LAUNCHER_STAGE_DIR) / "Skarn.exe"));
    EXPECT_EQ(GetFileAttributesW(launcher.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(GetFileAttributesW(install.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    // Nothing landed beside the install directory.
    std::vector<fs::path> beside;
    for (const auto& item : fs::directory_iterator(root)) beside.push_back(item.path().filename());
    EXPECT_THAT(beside, ElementsAre(fs::path(L"安装 目录")));
}

TEST_F(InstallLogicWinTest, FileHeldOpenByAnotherWriterFails) {
    // A first extraction gives the folder its files, so the second one meets an existing launcher
    // that it must reopen.
    InstallLogic::ExtractFiles(install, nullptr);
    const auto launcher = fs::path(install) / L"Skarn.exe";
    // Another process holding the file open for writing and refusing to share:
    // the extraction cannot open it and reports the file system's error.
    const UniqueHandle held =
        FromFileHandle(CreateFileW(launcher.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // Share mode 0 denies every other open, so the extraction's own open of the launcher fails.
    ASSERT_NE(held, nullptr);
    EXPECT_ANY_THROW(InstallLogic::ExtractFiles(install, nullptr));
}

TEST_F(InstallLogicWinTest, CreateUninstWritesTheUninstallerAndCancelsRenamesBelow) {
    // The list holds five pairs. The uninstaller, the "*1" rename below the folder and the folder
    // itself must go. The D: pair stays, and so does dir+"2", a different folder that only shares
    // the text prefix.
    const std::wstring dir = install;
    WriteValue(MultiString({
        L"\\??\\" + dir + L"\\uninst.exe", L"",
        L"\\??\\D:\\elsewhere\\a.dll", L"\\??\\D:\\elsewhere\\b.dll",
        L"*1\\??\\" + dir + L"\\sub\\x.dll", L"",
        L"\\??\\" + dir, L"",
        L"\\??\\" + dir + L"2\\y.dll", L"",
    }));
    InstallLogic::CreateUninst(dir);
    EXPECT_EQ(ReadBytes(fs::path(dir) / L"uninst.exe"), ReadBytes(HostPath(SKARN_UNINST_FILE)));
    const auto after = ReadValue();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->type, static_cast<DWORD>(REG_MULTI_SZ));
    // The surviving pairs keep their order and are written back as REG_MULTI_SZ.
    EXPECT_EQ(after->data, MultiString({L"\\??\\D:\\elsewhere\\a.dll", L"\\??\\D:\\elsewhere\\b.dll",
                                        L"\\??\\" + dir + L"2\\y.dll", L""})
                               .data);
}

// An earlier installation's uninstaller scheduled its folder for deletion at the
// next restart; a reinstallation into the same folder must cancel that however
// either side spells the folder, or the restart deletes the new installation.
TEST_F(InstallLogicWinTest, CreateUninstCancelsTheFoldersRenamesInAnySpelling) {
    // The parent's name has a space, so it gets a short 8.3 alias that the cases can spell the
    // folder with.
    const fs::path parent = root / L"Program Files";
    const std::wstring folder = (parent / L"SkarnLauncher").wstring();
    fs::create_directories(folder);
    wchar_t shortParent[MAX_PATH];
    const DWORD length = GetShortPathNameW(parent.c_str(), shortParent, MAX_PATH);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
    const std::wstring shortName = std::wstring(shortParent, length) + L"\\SkarnLauncher";
    // Without a '~' the short spelling equals the long one, and the short-name cases would test
    // nothing.
    ASSERT_NE(shortName.find(L'~'), std::wstring::npos) << "no short name to spell the folder with";
    const auto caseChanged = [&](bool upper) {
        std::wstring text = folder;
        for (auto& c : text) c = static_cast<wchar_t>(upper ? towupper(c) : towlower(c));
        return text;
    };
    // A "." segment names the same folder as the plain path.
    const std::wstring dotted = parent.wstring() + L"\\.\\SkarnLauncher";
    const struct {
        const char* label;
        std::wstring installInto;
        std::wstring listed;
    } cases[] = {
        {"lower case", caseChanged(false), folder},
        {"short name", shortName, folder},
        {"a '.' segment", dotted, folder},
        {"listed by its short name", folder, shortName},
        {"listed in upper case with a '.' segment", folder, caseChanged(true) + L"\\.\\"},
    };
    // "SkarnLauncher Old" starts with the folder's text but is a sibling, so its pair must survive
    // every case.
    const std::wstring sibling = L"\\??\\" + folder + L" Old\\a.dll";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The list is rewritten for each case because the previous CreateUninst removed the
        // matching entries.
        WriteValue(MultiString({
            sibling, L"",
            L"\\??\\" + c.listed + L"\\uninst.exe", L"",
            L"\\??\\D:\\elsewhere\\b.dll", L"\\??\\D:\\elsewhere\\c.dll",
            L"*1\\??\\" + c.listed + L"\\资源\\Skarn.exe", L"",
            L"\\??\\" + c.listed, L"",
        }));
        InstallLogic::CreateUninst(c.installInto);
        // Whatever spelling was passed, the uninstaller must land in the one real folder.
        EXPECT_TRUE(fs::exists(fs::path(folder) / L"uninst.exe"));
        const auto after = ReadValue();
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(after->data,
                  MultiString({sibling, L"", L"\\??\\D:\\elsewhere\\b.dll", L"\\??\\D:\\elsewhere\\c.dll"}).data);
    }
}

TEST_F(InstallLogicWinTest, EstimateSizeIsUninstallerPlusStagedFiles) {
    // Sizes are summed as int64 so large staged files cannot overflow.
    std::int64_t expected = static_cast<std::int64_t>(fs::file_size(HostPath(SKARN_UNINST_FILE)));
    for (const auto& file : StagedFiles())
        expected += static_cast<std::int64_t>(fs::file_size(HostPath(SKARN_LAUNCHER_STAGE_DIR) / file));
    EXPECT_EQ(InstallLogic::EstimateSize(), expected);
}

TEST_F(InstallLogicWinTest, PendingListRoundTripsThroughTheRegistry) {
    const struct {
        const char* label;
        std::optional<RawValue> before;
        // RemovePrefix names a folder that no entry is under, so Save should write back what the
        // wrap parsed. Each case shows how a list is read and re-serialised.
        std::optional<RawValue> after;  // what Save leaves, nothing removed
    } cases[] = {
        {"absent: written as an empty list", std::nullopt, RawValue{REG_MULTI_SZ, {0, 0}}},
        {"pairs kept in order", MultiString({L"\\??\\C:\\b", L"", L"\\??\\C:\\a", L"\\??\\C:\\z"}),
         MultiString({L"\\??\\C:\\b", L"", L"\\??\\C:\\a", L"\\??\\C:\\z"})},
        {"odd count: the last source is deleted", MultiString({L"\\??\\C:\\a", L"\\??\\C:\\b", L"\\??\\C:\\c"}),
         MultiString({L"\\??\\C:\\a", L"\\??\\C:\\b", L"\\??\\C:\\c", L""})},
        {"a repeated source keeps both pairs",
         MultiString({L"\\??\\C:\\a", L"\\??\\C:\\b", L"\\??\\C:\\a", L"\\??\\C:\\c"}),
         MultiString({L"\\??\\C:\\a", L"\\??\\C:\\b", L"\\??\\C:\\a", L"\\??\\C:\\c"})},
        // Not understood, so not replaced by an empty list.
        {"wrong type left alone", RawValue{REG_SZ, {'x', 0, 0, 0}}, RawValue{REG_SZ, {'x', 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteValue(c.before);
        MoveFileExPendingWrap wrap;
        // C:\NotThere matches nothing in any case, so no pair is removed.
        wrap.RemovePrefix(L"C:\\NotThere");
        wrap.Save();
        const auto after = ReadValue();
        // Presence is compared first; the type and bytes are compared only when both sides have a
        // value.
        ASSERT_EQ(after.has_value(), c.after.has_value());
        if (after) {
            EXPECT_EQ(after->type, c.after->type);
            EXPECT_EQ(after->data, c.after->data);
        }
    }
}

} // namespace
