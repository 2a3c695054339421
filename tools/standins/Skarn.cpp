// Stand-in launcher: serves the named pipe "\\.\pipe\w4_grv_vlnv_9266" and ends
// when a client writes "close launcher -1357902468". On start it writes
// "launched.txt" beside itself, so that a test can see that and how it was
// started (written whole, never seen half-done): UTF-8, one "key=value" line
// each (LF), in this order:
//   commandLine=<its command line>
//   workingDirectory=<its current directory>
//   complusVersionSet=yes|no        whether "COMPLUS_Version" is in its environment
//   complusVersion=<its value>      empty when not set
// A line break inside a value is written as a blank, so every line stays one pair.
#include "WinHandles.h"

#include <windows.h>

#include <string>

using TavlenLauncher::FromFileHandle;
using TavlenLauncher::UniqueHandle;

namespace {

constexpr wchar_t kPipeName[] = L"\\\\.\\pipe\\w4_grv_vlnv_9266";
constexpr char kCloseCommand[] = "close launcher -1357902468";

std::string Utf8Line(const char* key, const std::wstring& value) {
    std::wstring line = value;
    for (wchar_t& unit : line) {
        if (unit == L'\r' || unit == L'\n') unit = L' ';
    }
    std::string utf8(key);
    utf8 += '=';
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    if (bytes > 0) {
        const std::size_t at = utf8.size();
        utf8.resize(at + bytes);
        WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), utf8.data() + at, bytes, nullptr, nullptr);
    }
    return utf8 + '\n';
}

std::wstring CurrentDirectory() {
    std::wstring directory(GetCurrentDirectoryW(0, nullptr), L'\0');
    directory.resize(GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data()));
    return directory;
}

// Whether the variable exists at all: an empty value still counts as set.
bool ReadVariable(const wchar_t* name, std::wstring& value) {
    SetLastError(ERROR_SUCCESS);
    const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    if (needed == 0) {
        value.clear();
        return GetLastError() != ERROR_ENVVAR_NOT_FOUND;
    }
    value.assign(needed, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), needed));
    return true;
}

void RecordStart() {
    wchar_t module[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, module, static_cast<DWORD>(std::size(module)));
    if (length == 0 || length >= std::size(module)) return;
    std::wstring path(module, length);
    path.erase(path.find_last_of(L"\\/") + 1);
    path += L"launched.txt";
    std::wstring complusVersion;
    const bool complusVersionSet = ReadVariable(L"COMPLUS_Version", complusVersion);
    const std::string record = Utf8Line("commandLine", GetCommandLineW()) +
                               Utf8Line("workingDirectory", CurrentDirectory()) +
                               Utf8Line("complusVersionSet", complusVersionSet ? L"yes" : L"no") +
                               Utf8Line("complusVersion", complusVersion);
    // Written aside and renamed into place: a reader polling for the record never
    // sees half of it.
    const std::wstring partial = path + L".partial";
    bool complete = false;
    {
        const UniqueHandle file = FromFileHandle(
            CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return;
        DWORD written = 0;
        complete = WriteFile(file.get(), record.data(), static_cast<DWORD>(record.size()), &written, nullptr) &&
                   written == record.size();
    }
    if (!complete || !MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(partial.c_str());
    }
}

UniqueHandle CreateInstance() {
    return FromFileHandle(CreateNamedPipeW(kPipeName, PIPE_ACCESS_DUPLEX,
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
