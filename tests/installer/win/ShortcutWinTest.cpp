// Shell links under Wine, in the prefix's all-users Start menu and desktop.
#include "InstallLogic.h"
#include "MachineState.h"
#include "ShellLinks.h"
#include "ShortcutUtil.h"
#include "WindowsError.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using TavlenLauncher::WindowsError;
using TavlenLauncher::Installer::InstallLogic;
using TavlenLauncher::Installer::ShortcutUtil;

// Collects the names of the entries directly inside the folder. A missing folder, or any error
// while listing, ends the loop instead of throwing, so a folder that was never made gives an empty
// set the tests can compare against.
std::set<std::wstring> FileNames(const fs::path& folder) {
    std::set<std::wstring> names;
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
        names.insert(it->path().filename().wstring());
    return names;
}

// Every test starts and ends with no Skarn shortcuts and no Skarn Start menu folder, because SetUp
// and TearDown both clear them. TearDown also puts back a desktop folder that a test moved aside.
class ShortcutWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(turn.Held());
        programs = SkarnTest::KnownFolderPath(FOLDERID_CommonPrograms);
        desktop = SkarnTest::KnownFolderPath(FOLDERID_PublicDesktop);
        ASSERT_FALSE(programs.empty());
        ASSERT_FALSE(desktop.empty());
        SkarnTest::RemoveShortcuts();
        std::error_code error;
        // With an error_code, fs::remove reports instead of throwing, so a missing folder is not
        // an error. It deletes only a file or an empty folder, which also covers the file that the
        // blocking test leaves in the folder's place.
        fs::remove(programs / L"Skarn", error);
    }
    void TearDown() override {
        std::error_code error;
        // The missing-desktop test leaves the folder moved away, so it is renamed back here,
        // before the shortcuts are cleared.
        if (fs::exists(MovedDesktop(), error)) fs::rename(MovedDesktop(), desktop, error);
        fs::remove(programs / L"Skarn", error);
        SkarnTest::RemoveShortcuts();
    }
    // This is a sibling of the desktop folder under the same parent, so the move is a rename
    // within one folder.
    fs::path MovedDesktop() const { return desktop.parent_path() / L"Desktop.skarn-test"; }
    fs::path StartFolder() const { return programs / L"Skarn"; }

    SkarnTest::MachineStateTurn turn;
    fs::path programs;
    fs::path desktop;
};

// Both cases expect the same targets, with and without a trailing backslash, so the separator must
// not be doubled. Only the second case asks for the desktop link.
TEST_F(ShortcutWinTest, StartMenuLinksAndTheDesktopLinkWhenChosen) {
    const struct {
        std::wstring installDirectory;
        bool desktopLink;
    } cases[] = {
        {L"D:\\Games\\安装", false},
        {L"D:\\Games\\安装\\", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktopLink);
        // Clears the previous case's links so that the file set below reflects this call alone.
        SkarnTest::RemoveShortcuts();
        InstallLogic::CreateShortCuts(c.installDirectory, c.desktopLink);
        // This is an exact set, so any extra file in the folder fails the test.
        EXPECT_EQ(FileNames(StartFolder()), (std::set<std::wstring>{L"Skarn.lnk", L"卸载Skarn.lnk"}));
        EXPECT_EQ(SkarnTest::LinkTarget(StartFolder() / L"Skarn.lnk"), L"D:\\Games\\安装\\Skarn.exe");
        EXPECT_EQ(SkarnTest::LinkTarget(StartFolder() / L"卸载Skarn.lnk"), L"D:\\Games\\安装\\uninst.exe");
        EXPECT_EQ(fs::exists(desktop / L"Skarn.lnk"), c.desktopLink);
        if (c.desktopLink) {
            EXPECT_EQ(SkarnTest::LinkTarget(desktop / L"Skarn.lnk"), L"D:\\Games\\安装\\Skarn.exe");
        }
    }
}

TEST_F(ShortcutWinTest, ExistingLinksAreReplaced) {
    fs::create_directories(StartFolder());
    // A plain file, not a link, so replacing it must not depend on reading the old link.
    std::ofstream(StartFolder() / L"Skarn.lnk", std::ios::binary) << "not a link";
    InstallLogic::CreateShortCuts(L"C:\\Old", true);
    InstallLogic::CreateShortCuts(L"C:\\New", true);
    EXPECT_EQ(SkarnTest::LinkTarget(StartFolder() / L"Skarn.lnk"), L"C:\\New\\Skarn.exe");
    EXPECT_EQ(SkarnTest::LinkTarget(StartFolder() / L"卸载Skarn.lnk"), L"C:\\New\\uninst.exe");
    EXPECT_EQ(SkarnTest::LinkTarget(desktop / L"Skarn.lnk"), L"C:\\New\\Skarn.exe");
}

TEST_F(ShortcutWinTest, StartMenuFolderThatCannotBeMadeGivesNoLinkAtAll) {
    // A file where the folder should be.
    std::ofstream(StartFolder(), std::ios::binary) << "in the way";
    // An exception would fail the test, so the call has to return normally even though the folder
    // cannot be made, and it must still skip the desktop link that was asked for.
    InstallLogic::CreateShortCuts(L"C:\\Games", true);
    // The file in the way is left as it was.
    EXPECT_TRUE(fs::is_regular_file(StartFolder()));
    EXPECT_FALSE(fs::exists(desktop / L"Skarn.lnk"));
}

TEST_F(ShortcutWinTest, MissingDesktopFolderGivesNoDesktopLinkAnywhere) {
    // The all-users desktop folder is gone, so the shell cannot name it. The
    // desktop link is then skipped, rather than written relative to whatever
    // folder happens to be current.
    ASSERT_TRUE(MoveFileW(desktop.c_str(), MovedDesktop().c_str()));
    // A current folder of the test's own, on the prefix's drive, so that a
    // misplaced link lands where the test can see and remove it.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const fs::path current = fs::path(temp) / L"skarn-shortcut-current";
    fs::create_directories(current);
    const fs::path previous = fs::current_path();
    // The current folder is set only around the call and restored right after it.
    fs::current_path(current);
    InstallLogic::CreateShortCuts(L"C:\\Games", true);
    fs::current_path(previous);
    EXPECT_EQ(FileNames(StartFolder()), (std::set<std::wstring>{L"Skarn.lnk", L"卸载Skarn.lnk"}));
    // Nothing may be written to the current folder.
    EXPECT_EQ(FileNames(current), std::set<std::wstring>{});
    // Nothing may be written at the drive's root either, where a path starting with a backslash
    // would resolve.
    EXPECT_FALSE(fs::exists(current.root_path() / L"Skarn.lnk"));
    // The call must not recreate the moved desktop folder.
    EXPECT_FALSE(fs::exists(desktop));
    std::error_code error;
    fs::remove_all(current, error);
    fs::remove(current.root_path() / L"Skarn.lnk", error);
}

// Hands out the shell's real link object and keeps one reference of its own, so
// that the test can see how many the writer left behind.
IUnknown* watched = nullptr;
// A failing value here makes WatchingCreate fail without creating anything.
HRESULT creationResult = S_OK;

// Has the signature of CoCreateInstance and is passed to CreateShortcut as its factory. On success
// it keeps one extra reference in watched, so after the writer returns, the test's own Release
// must bring the count to 0.
HRESULT WINAPI WatchingCreate(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object) {
    if (FAILED(creationResult)) {
        *object = nullptr;
        return creationResult;
    }
    const HRESULT result = CoCreateInstance(clsid, outer, context, iid, object);
    // COM sets the out pointer to null when creation fails, which leaves watched null.
    watched = static_cast<IUnknown*>(*object);
    if (watched) watched->AddRef();
    return result;
}

TEST_F(ShortcutWinTest, CreateShortcutReleasesWhatItMadeOnEveryPath) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The folder name is not ASCII, so the link path goes through wide strings.
    const fs::path folder = fs::path(temp) / L"skarn-shortcut 链接";
    fs::create_directories(folder);
    const struct {
        const char* label;
        HRESULT creation;
        fs::path link;
        HRESULT expected; // S_OK: no error
    } cases[] = {
        {"written", S_OK, folder / L"a.lnk", S_OK},
        {"folder missing", S_OK, folder / L"missing" / L"a.lnk", E_FAIL},
        {"no object", E_OUTOFMEMORY, folder / L"b.lnk", E_OUTOFMEMORY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Cleared each round so that the previous case's object is not released twice.
        watched = nullptr;
        creationResult = c.creation;
        HRESULT raised = S_OK;
        try {
            ShortcutUtil::CreateShortcut(c.link.wstring(), L"C:\\Games\\Skarn.exe", WatchingCreate);
        } catch (const WindowsError& error) {
            raised = error.Code();
        }
        if (c.expected == S_OK) {
            EXPECT_EQ(raised, S_OK);
            EXPECT_EQ(SkarnTest::LinkTarget(c.link), L"C:\\Games\\Skarn.exe");
        } else if (c.expected == E_FAIL) {
            EXPECT_TRUE(FAILED(raised)) << std::hex << raised;
        } else {
            EXPECT_EQ(raised, c.expected);
        }
        // Stays null in the "no object" case, which has no references to count.
        if (watched) {
            EXPECT_EQ(watched->Release(), 0u) << "references left behind";
        }
    }
    // Restored so that later uses of WatchingCreate are not made to fail.
    creationResult = S_OK;
    std::error_code error;
    fs::remove_all(folder, error);
}

} // namespace
