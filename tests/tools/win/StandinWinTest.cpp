// The stand-in launcher and uninstaller behave as the installer expects of the
// real programs: the launcher serves its pipe until told to close, the
// uninstaller holds its mutex while it runs.
#include "WinHandles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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

// The current environment block with one variable set to a value, or removed
// (value null); sorted as Windows keeps it.
std::vector<wchar_t> EnvironmentWith(const wchar_t* name, const wchar_t* value) {
    std::map<std::wstring, std::wstring, std::less<>> variables;
    std::vector<std::wstring> hidden; // "=C:=C:\..." entries stay first, as they were
    const wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; *entry; entry += std::wcslen(entry) + 1) {
        const std::wstring text(entry);
        const std::size_t equals = text.find(L'=', 1);
        if (text[0] == L'=' || equals == std::wstring::npos) {
            hidden.push_back(text);
        } else {
            variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    FreeEnvironmentStringsW(const_cast<wchar_t*>(block));
    std::erase_if(variables, [&](const auto& variable) { return _wcsicmp(variable.first.c_str(), name) == 0; });
    if (value) variables[name] = value;
    std::vector<wchar_t> result;
    const auto append = [&](const std::wstring& entry) {
        result.insert(result.end(), entry.begin(), entry.end());
        result.push_back(L'\0');
    };
    for (const auto& entry : hidden) append(entry);
    for (const auto& [key, text] : variables) append(key + L"=" + text);
    result.push_back(L'\0');
    return result;
}

Running Start(const fs::path& program, std::wstring commandLine, std::vector<wchar_t>* environment = nullptr,
              const fs::path& workingDirectory = {}) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION information{};
    EXPECT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                               environment ? CREATE_UNICODE_ENVIRONMENT : 0, environment ? environment->data() : nullptr,
                               workingDirectory.empty() ? nullptr : workingDirectory.c_str(), &startup, &information));
    return Running{UniqueHandle(information.hProcess), UniqueHandle(information.hThread)};
}

// launched.txt as key=value pairs; also fails the test on a line that is not one.
std::map<std::string, std::string> ReadRecord(const fs::path& file) {
    std::ifstream record(file, std::ios::binary);
    std::map<std::string, std::string> pairs;
    std::string line;
    while (std::getline(record, line)) {
        const std::size_t equals = line.find('=');
        EXPECT_NE(equals, std::string::npos) << line;
        if (equals != std::string::npos) pairs[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return pairs;
}

std::string Utf8(const std::wstring& text) {
    std::string utf8(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), static_cast<int>(utf8.size()),
                        nullptr, nullptr);
    return utf8;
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

// One test for every start of the launcher: they all serve the one pipe name,
// so they must not run side by side.
TEST(StandinWinTest, LauncherRecordsItsStartAndServesItsPipeUntilTheCloseCommand) {
    const auto program = CopyToTemp(SKARN_STANDIN_LAUNCHER, L"Skarn.exe");
    const auto record = program.parent_path() / L"launched.txt";
    struct Case {
        const char* name;
        const wchar_t* complusVersion; // null: not in the environment at all
        const wchar_t* workingFolder;  // under the program's folder
        const wchar_t* arguments;
    };
    const Case cases[] = {
        {"inherited variable", L"v9.0.0", L"工作 目录", L""},
        {"variable removed", nullptr, L"other", L" --from installer 中文"},
        {"variable set but empty", L"", L"工作 目录", L""},
    };
    bool firstStart = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto workingDirectory = program.parent_path() / c.workingFolder;
        fs::create_directories(workingDirectory);
        fs::remove(record);
        auto environment = EnvironmentWith(L"COMPLUS_Version", c.complusVersion);
        const std::wstring commandLine = L"\"" + program.wstring() + L"\"" + c.arguments;
        const Running running = Start(program, commandLine, &environment, workingDirectory);
        HANDLE process = running.process.get();
        // The record is in place before the pipe is served.
        ASSERT_TRUE(PipeExists());
        if (firstStart) {
            // Checking for the pipe and a wrong command leave it running.
            Send("close launcher 0");
            EXPECT_EQ(WaitForSingleObject(process, 300), static_cast<DWORD>(WAIT_TIMEOUT));
            EXPECT_TRUE(PipeExists());
            firstStart = false;
        }
        Send("close launcher -1357902468");
        ASSERT_EQ(WaitForSingleObject(process, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
        DWORD code = 1;
        GetExitCodeProcess(process, &code);
        EXPECT_EQ(code, 0u);

        const auto pairs = ReadRecord(record);
        EXPECT_EQ(pairs.size(), 4u);
        EXPECT_EQ(pairs.count("commandLine") ? pairs.at("commandLine") : "<none>", Utf8(commandLine));
        EXPECT_EQ(pairs.count("workingDirectory") ? pairs.at("workingDirectory") : "<none>", Utf8(workingDirectory.wstring()));
        EXPECT_EQ(pairs.count("complusVersionSet") ? pairs.at("complusVersionSet") : "<none>",
                  c.complusVersion ? "yes" : "no");
        EXPECT_EQ(pairs.count("complusVersion") ? pairs.at("complusVersion") : "<none>",
                  c.complusVersion ? Utf8(c.complusVersion) : "");
    }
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
