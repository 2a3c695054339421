// Named mutexes and the launcher's pipe under Wine, against objects held by other
// processes: PipeAndMutexHolder (a mutex, a pipe that ignores what it is sent, a
// pipe whose one instance is busy, an inbound-only pipe) and the stand-in launcher, which serves the
// launcher's pipe and ends on its close command.
#include "MutexHelper.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using TavlenLauncher::CommonLogic::MutexHelper;
using TavlenLauncher::UniqueHandle;

constexpr wchar_t kLauncherPipe[] = L"w4_grv_vlnv_9266";
constexpr wchar_t kCloseCommand[] = L"close launcher -1357902468";

fs::path HostPath(const char* unixPath) { return fs::path(std::string("Z:") + unixPath); }

// A name no other test process uses.
std::wstring UniqueName(const wchar_t* what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return L"skarn-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::wstring(info->name(), info->name() + std::strlen(info->name())) + L"-" + what;
}

// A server that has just served a client (the pipe checks are clients too) needs
// a moment to listen again; in the installer, the user's answer to a message box
// stands between the check and the command.
bool WaitUntilListening(const std::wstring& name) {
    return WaitNamedPipeW((L"\\\\.\\pipe\\" + name).c_str(), 10000) != FALSE;
}

// The error a client gets that opens the pipe to read and write, as the
// launcher's own clients do; ERROR_SUCCESS when it could.
DWORD ReadWriteOpenError(const std::wstring& name) {
    const HANDLE client = CreateFileW((L"\\\\.\\pipe\\" + name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (client == INVALID_HANDLE_VALUE) {
        return GetLastError();
    }
    CloseHandle(client);
    return ERROR_SUCCESS;
}

// A program started for one test and ended when the test ends, whatever happens.
class Helper {
public:
    Helper(const fs::path& program, const std::wstring& arguments) {
        std::wstring commandLine = L"\"" + program.wstring() + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &process) != FALSE;
    }
    ~Helper() {
        if (!started) return;
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, 10000);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    bool Started() const { return started; }
    // True when the program ended within the time, with its exit code in code.
    bool Ended(DWORD milliseconds, DWORD& code) const {
        if (WaitForSingleObject(process.hProcess, milliseconds) != WAIT_OBJECT_0) return false;
        GetExitCodeProcess(process.hProcess, &code);
        return true;
    }
    void End() {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 10000);
    }

private:
    bool started = false;
    PROCESS_INFORMATION process{};
};

// PipeAndMutexHolder in one mode, returned once its object stands.
class Holder : public Helper {
public:
    Holder(const std::wstring& mode, const std::wstring& name, const std::wstring& extra = L"")
        : Helper(HostPath(SKARN_PIPE_AND_MUTEX_HOLDER),
                 mode + L" " + name + L" " + ReadyName(name) + (extra.empty() ? L"" : L" \"" + extra + L"\"")) {
        const UniqueHandle ready(CreateEventW(nullptr, TRUE, FALSE, ReadyName(name).c_str()));
        ready_ = Started() && ready && WaitForSingleObject(ready.get(), 20000) == WAIT_OBJECT_0;
    }
    bool Ready() const { return ready_; }

private:
    static std::wstring ReadyName(const std::wstring& name) { return name + L"-ready"; }
    bool ready_ = false;
};

TEST(MutexHelperWinTest, CreateMutexHoldsANewMutexOnlyAndClosesWhatItDidNotCreate) {
    const std::wstring name = UniqueName(L"mutex");
    EXPECT_FALSE(MutexHelper::CheckMutex(name));
    auto first = MutexHelper::CreateMutex(name);
    ASSERT_TRUE(first);
    EXPECT_TRUE(MutexHelper::CheckMutex(name));
    // A second attempt opens the existing mutex and must close that handle again:
    // once the first owner lets go, nothing keeps the name alive.
    EXPECT_FALSE(MutexHelper::CreateMutex(name));
    first.reset();
    EXPECT_FALSE(MutexHelper::CheckMutex(name));
    EXPECT_TRUE(MutexHelper::CreateMutex(name));
}

TEST(MutexHelperWinTest, AMutexHeldByAnotherProcess) {
    const std::wstring name = UniqueName(L"mutex");
    Holder holder(L"mutex", name);
    ASSERT_TRUE(holder.Ready());
    EXPECT_TRUE(MutexHelper::CheckMutex(name));
    EXPECT_FALSE(MutexHelper::CreateMutex(name));
    holder.End();
    EXPECT_FALSE(MutexHelper::CheckMutex(name));
    EXPECT_TRUE(MutexHelper::CreateMutex(name));
}

TEST(MutexHelperWinTest, ANameTakenByAnotherKindOfObjectIsNoMutex) {
    const std::wstring name = UniqueName(L"event");
    const UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
    ASSERT_TRUE(event);
    EXPECT_FALSE(MutexHelper::CheckMutex(name));
    EXPECT_FALSE(MutexHelper::CreateMutex(name));
}

TEST(MutexHelperWinTest, PipeThatIgnoresTheCommandReceivesItsExactBytes) {
    const std::wstring name = UniqueName(L"pipe");
    const fs::path record = fs::temp_directory_path() / (name + L".bin");
    fs::remove(record);
    Holder holder(L"pipe-ignore", name, record.wstring());
    ASSERT_TRUE(holder.Ready());
    EXPECT_TRUE(MutexHelper::ExistNamePipe(name));
    const struct {
        std::wstring message;
        std::string bytes;
    } cases[] = {
        {kCloseCommand, "close launcher -1357902468"},
        {L"关闭 ünd", "\xE5\x85\xB3\xE9\x97\xAD \xC3\xBC" "nd"},
    };
    for (const auto& c : cases) {
        fs::remove(record);
        ASSERT_TRUE(WaitUntilListening(name));
        MutexHelper::SendCloseToNamePipe(name, c.message);
        std::string received;
        for (int attempt = 0; attempt < 400 && received != c.bytes; ++attempt) {
            Sleep(25);
            std::ifstream in(record, std::ios::binary);
            received.assign(std::istreambuf_iterator<char>(in), {});
        }
        // UTF-8, no terminator, no byte-order mark.
        EXPECT_EQ(received, c.bytes);
    }
    // Ignored: the pipe still stands.
    EXPECT_TRUE(MutexHelper::ExistNamePipe(name));
    fs::remove(record);
}

TEST(MutexHelperWinTest, ABusyPipeCountsAsServed) {
    const std::wstring name = UniqueName(L"busy");
    Holder holder(L"pipe-busy", name);
    ASSERT_TRUE(holder.Ready());
    // The only instance has a client, so a second one is refused as busy...
    ASSERT_EQ(ReadWriteOpenError(name), static_cast<DWORD>(ERROR_PIPE_BUSY));
    // ...yet a program serves it.
    EXPECT_TRUE(MutexHelper::ExistNamePipe(name));
    // A close command cannot get through; sending it is no error.
    MutexHelper::SendCloseToNamePipe(name, kCloseCommand);
    holder.End();
    EXPECT_FALSE(MutexHelper::ExistNamePipe(name));
}

TEST(MutexHelperWinTest, AnInboundOnlyPipeCountsAsServedAndTakesTheCommand) {
    const std::wstring name = UniqueName(L"inbound");
    const fs::path record = fs::temp_directory_path() / (name + L".bin");
    fs::remove(record);
    Holder holder(L"pipe-inbound", name, record.wstring());
    ASSERT_TRUE(holder.Ready());
    // A client that asks to read is refused by the pipe that stands...
    ASSERT_EQ(ReadWriteOpenError(name), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // ...which still means a program serves it,
    EXPECT_TRUE(MutexHelper::ExistNamePipe(name));
    // and the command reaches it: the holder ends once it has the bytes.
    ASSERT_TRUE(WaitUntilListening(name));
    MutexHelper::SendCloseToNamePipe(name, kCloseCommand);
    DWORD code = 1;
    ASSERT_TRUE(holder.Ended(10000, code));
    EXPECT_EQ(code, 0u);
    std::ifstream in(record, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "close launcher -1357902468");
    in.close();
    EXPECT_FALSE(MutexHelper::ExistNamePipe(name));
    fs::remove(record);
}

TEST(MutexHelperWinTest, NoPipeAndNoServerAnswerAbsentQuietly) {
    const std::wstring name = UniqueName(L"none");
    EXPECT_FALSE(MutexHelper::ExistNamePipe(name));
    MutexHelper::SendCloseToNamePipe(name, kCloseCommand);
    EXPECT_FALSE(MutexHelper::ExistNamePipe(name));
}

// The launcher's own pipe name: ctest runs this test alone with every other test
// that starts the stand-in launcher.
TEST(MutexHelperWinTest, TheLauncherClosesOnTheCloseCommand) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const fs::path folder = fs::path(temp) / (UniqueName(L"launcher") + L" 启动器");
    fs::create_directories(folder);
    const fs::path program = folder / L"Skarn.exe";
    fs::copy_file(HostPath(SKARN_STANDIN_LAUNCHER), program, fs::copy_options::overwrite_existing);
    {
        Helper launcher(program, L"");
        ASSERT_TRUE(launcher.Started());
        bool served = false;
        for (int attempt = 0; attempt < 400 && !served; ++attempt) {
            served = MutexHelper::ExistNamePipe(kLauncherPipe);
            if (!served) Sleep(25);
        }
        ASSERT_TRUE(served);
        ASSERT_TRUE(WaitUntilListening(kLauncherPipe));
        MutexHelper::SendCloseToNamePipe(kLauncherPipe, kCloseCommand);
        DWORD code = 1;
        ASSERT_TRUE(launcher.Ended(10000, code));
        EXPECT_EQ(code, 0u);
        EXPECT_FALSE(MutexHelper::ExistNamePipe(kLauncherPipe));
    }
    std::error_code error;
    fs::remove_all(folder, error);
}

} // namespace
