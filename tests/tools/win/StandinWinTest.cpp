// The stand-in launcher and uninstaller behave as the installer expects of the
// real programs: the launcher serves its pipe until told to close, the
// uninstaller holds its mutex while it runs.
#include "WinHandles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using TavlenLauncher::FromFileHandle;
using TavlenLauncher::UniqueHandle;

constexpr wchar_t kPipe[] = L"\\\\.\\pipe\\w4_grv_vlnv_9266";

fs::path CopyToTemp(const char* unixPath, const wchar_t* name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const auto folder = fs::path(temp) / L"skarn-standin 测试";
    fs::create_directories(folder);
    const auto target = folder / name;
    fs::copy_file(fs::path(std::string("Z:") + unixPath), target, fs::copy_options::overwrite_existing);
    return target;
}

// Ends a started program that a failed test left running, so that it does not
// keep the test's output open.
struct Running {
    UniqueHandle process;
    UniqueHandle thread;
    ~Running() {
        if (process && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) TerminateProcess(process.get(), 1);
    }
};

Running Start(const fs::path& program, std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION information{};
    EXPECT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &information));
    return Running{UniqueHandle(information.hProcess), UniqueHandle(information.hThread)};
}

bool PipeExists() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (FromFileHandle(CreateFileW(kPipe, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr))) return true;
        if (GetLastError() == ERROR_PIPE_BUSY) return true;
        Sleep(25);
    }
    return false;
}

void Send(const std::string& text) {
    // The one listening instance may be busy with the previous client for a moment.
    UniqueHandle pipe;
    for (int attempt = 0; attempt < 100 && !pipe; ++attempt) {
        pipe = FromFileHandle(CreateFileW(kPipe, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!pipe && GetLastError() == ERROR_PIPE_BUSY) WaitNamedPipeW(kPipe, 100);
    }
    ASSERT_NE(pipe, nullptr);
    DWORD written = 0;
    WriteFile(pipe.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

TEST(StandinWinTest, LauncherServesItsPipeUntilTheCloseCommand) {
    const auto program = CopyToTemp(SKARN_STANDIN_LAUNCHER, L"Skarn.exe");
    fs::remove(program.parent_path() / L"launched.txt");
    const Running running = Start(program, L"\"" + program.wstring() + L"\"");
    HANDLE process = running.process.get();
    ASSERT_TRUE(PipeExists());
    // Checking for the pipe and a wrong command leave it running.
    Send("close launcher 0");
    EXPECT_EQ(WaitForSingleObject(process, 300), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(PipeExists());
    Send("close launcher -1357902468");
    ASSERT_EQ(WaitForSingleObject(process, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 1;
    GetExitCodeProcess(process, &code);
    EXPECT_EQ(code, 0u);
    std::ifstream record(program.parent_path() / L"launched.txt", std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(record), {});
    EXPECT_NE(text.find("Skarn.exe"), std::string::npos) << text;
}

TEST(StandinWinTest, UninstallerHoldsItsMutexWhileRunning) {
    const auto program = CopyToTemp(SKARN_STANDIN_UNINST, L"uninst.exe");
    const Running running = Start(program, L"uninst.exe 3000");
    HANDLE process = running.process.get();
    UniqueHandle mutex;
    for (int attempt = 0; attempt < 200 && !mutex; ++attempt) {
        mutex.reset(OpenMutexW(SYNCHRONIZE, FALSE, L"SkarnLauncherUNINSTALL_TavlenGame"));
        if (!mutex) Sleep(10);
    }
    EXPECT_NE(mutex, nullptr);
    mutex.reset();
    ASSERT_EQ(WaitForSingleObject(process, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(UniqueHandle(OpenMutexW(SYNCHRONIZE, FALSE, L"SkarnLauncherUNINSTALL_TavlenGame")), nullptr);
}

} // namespace
