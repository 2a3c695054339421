// The stand-in launcher and uninstaller behave as the installer expects of the
// real programs: the launcher serves its pipe until told to close, the
// uninstaller holds its mutex while it runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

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
    PROCESS_INFORMATION process{};
    ~Running() {
        if (!process.hProcess) return;
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
};

PROCESS_INFORMATION Start(const fs::path& program, std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    EXPECT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    return process;
}

bool PipeExists() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        const HANDLE pipe = CreateFileW(kPipe, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) {
            CloseHandle(pipe);
            return true;
        }
        if (GetLastError() == ERROR_PIPE_BUSY) return true;
        Sleep(25);
    }
    return false;
}

void Send(const std::string& text) {
    // The one listening instance may be busy with the previous client for a moment.
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && pipe == INVALID_HANDLE_VALUE; ++attempt) {
        pipe = CreateFileW(kPipe, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PIPE_BUSY) WaitNamedPipeW(kPipe, 100);
    }
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(pipe, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(pipe);
}

TEST(StandinWinTest, LauncherServesItsPipeUntilTheCloseCommand) {
    const auto program = CopyToTemp(SKARN_STANDIN_LAUNCHER, L"Skarn.exe");
    fs::remove(program.parent_path() / L"launched.txt");
    Running running{Start(program, L"\"" + program.wstring() + L"\"")};
    const auto& process = running.process;
    ASSERT_TRUE(PipeExists());
    // Checking for the pipe and a wrong command leave it running.
    Send("close launcher 0");
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 300), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(PipeExists());
    Send("close launcher -1357902468");
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 0u);
    std::ifstream record(program.parent_path() / L"launched.txt", std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(record), {});
    EXPECT_NE(text.find("Skarn.exe"), std::string::npos) << text;
}

TEST(StandinWinTest, UninstallerHoldsItsMutexWhileRunning) {
    const auto program = CopyToTemp(SKARN_STANDIN_UNINST, L"uninst.exe");
    Running running{Start(program, L"uninst.exe 3000")};
    const auto& process = running.process;
    HANDLE mutex = nullptr;
    for (int attempt = 0; attempt < 200 && !mutex; ++attempt) {
        mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"SkarnLauncherUNINSTALL_TavlenGame");
        if (!mutex) Sleep(10);
    }
    EXPECT_NE(mutex, nullptr);
    if (mutex) CloseHandle(mutex);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, L"SkarnLauncherUNINSTALL_TavlenGame"), nullptr);
}

} // namespace
