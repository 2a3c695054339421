// Stand-in launcher: serves the named pipe "\\.\pipe\w4_grv_vlnv_9266" and ends
// when a client writes "close launcher -1357902468". On start it writes its
// command line to "launched.txt" beside itself (UTF-8), so that a test can see
// that and how it was started.
#include "WinHandles.h"

#include <windows.h>

#include <string>
#include <utility>

namespace {

using TavlenLauncher::FromFileHandle;
using TavlenLauncher::UniqueHandle;

constexpr wchar_t kPipeName[] = L"\\\\.\\pipe\\w4_grv_vlnv_9266";
constexpr char kCloseCommand[] = "close launcher -1357902468";

void RecordStart() {
    wchar_t module[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, module, static_cast<DWORD>(std::size(module)));
    if (length == 0 || length >= std::size(module)) return;
    std::wstring path(module, length);
    path.erase(path.find_last_of(L"\\/") + 1);
    path += L"launched.txt";
    const wchar_t* commandLine = GetCommandLineW();
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(bytes > 0 ? bytes - 1 : 0, '\0');
    if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, utf8.data(), bytes, nullptr, nullptr);
    const UniqueHandle file = FromFileHandle(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    DWORD written = 0;
    WriteFile(file.get(), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

UniqueHandle CreateInstance() {
    return FromFileHandle(CreateNamedPipeW(kPipeName, PIPE_ACCESS_INBOUND,
                                           PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES,
                                           4096, 4096, 0, nullptr));
}

// Everything one client writes until it closes its end.
std::string ReadClient(HANDLE pipe) {
    std::string received;
    char buffer[256];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof(buffer), &got, nullptr) && got > 0) received.append(buffer, got);
    return received;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    RecordStart();
    UniqueHandle pipe = CreateInstance();
    if (!pipe) return 1;
    for (;;) {
        // A client may connect to the waiting instance, and even write and leave,
        // before it is waited for: what it wrote is still there to read.
        if (!ConnectNamedPipe(pipe.get(), nullptr) && GetLastError() != ERROR_PIPE_CONNECTED &&
            GetLastError() != ERROR_NO_DATA)
            return 1;
        // A new instance listens before this one is let go, so that the pipe never
        // looks absent to a client that only checks it exists.
        UniqueHandle next = CreateInstance();
        const bool close = ReadClient(pipe.get()) == kCloseCommand;
        DisconnectNamedPipe(pipe.get());
        pipe = std::move(next);
        if (close || !pipe) return 0;
    }
}
