// Holds a named object for the MutexHelper tests and the end-to-end tests, in a
// process of its own, until it is ended:
//   mutex NAME READY              holds the mutex NAME
//   pipe-ignore NAME READY FILE   serves the pipe NAME, never closes on a command,
//                                 and writes each client's bytes to FILE
//   pipe-busy NAME READY          serves the pipe NAME with one instance, kept
//                                 busy by a client of its own
//   pipe-inbound NAME READY FILE  serves the pipe NAME inbound only (clients
//                                 write, never read), writes the first bytes a
//                                 client sends to FILE and ends, as a launcher
//                                 ends on its close command
//   file PATH READY               holds the file PATH (made if missing) open for
//                                 writing and shares it with nobody
// READY names an event the holder sets once the object stands or, when it is a
// path (it holds a backslash, which no event name of ours does), a file the
// holder creates then: a caller outside the prefix's programs waits for that.
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

void SignalReady(const wchar_t* name) {
    if (std::wstring(name).find(L'\\') != std::wstring::npos) {
        const HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        return;
    }
    if (const HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, name)) {
        SetEvent(ready);
        CloseHandle(ready);
    }
}

std::wstring PipePath(const wchar_t* name) { return std::wstring(L"\\\\.\\pipe\\") + name; }

HANDLE CreateInstance(const std::wstring& path, DWORD instances, DWORD direction = PIPE_ACCESS_DUPLEX) {
    return CreateNamedPipeW(path.c_str(), direction, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, instances, 4096,
                            4096, 0, nullptr);
}

void Record(const wchar_t* record, const std::string& received) {
    const HANDLE file =
        CreateFileW(record, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, received.data(), static_cast<DWORD>(received.size()), &written, nullptr);
    CloseHandle(file);
}

// Serves the pipe until a client sends something: ignoring (duplex, for ever)
// or, inbound only, ending with exit code 0 once the bytes are recorded.
int Serve(const wchar_t* name, const wchar_t* ready, const wchar_t* record, DWORD direction) {
    const std::wstring path = PipePath(name);
    HANDLE pipe = CreateInstance(path, PIPE_UNLIMITED_INSTANCES, direction);
    if (pipe == INVALID_HANDLE_VALUE) return 1;
    SignalReady(ready);
    for (;;) {
        if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED &&
            GetLastError() != ERROR_NO_DATA)
            return 1;
        // The next instance listens before this one is let go, so the pipe never
        // looks absent between clients.
        const HANDLE next = CreateInstance(path, PIPE_UNLIMITED_INSTANCES, direction);
        std::string received;
        char buffer[256];
        DWORD got = 0;
        while (ReadFile(pipe, buffer, sizeof(buffer), &got, nullptr) && got > 0) received.append(buffer, got);
        if (!received.empty()) {
            Record(record, received);
            if (direction == PIPE_ACCESS_INBOUND) return 0;
        }
        DisconnectNamedPipe(pipe);
        CloseHandle(pipe);
        if (next == INVALID_HANDLE_VALUE) return 1;
        pipe = next;
    }
}

int ServeBusy(const wchar_t* name, const wchar_t* ready) {
    const std::wstring path = PipePath(name);
    const HANDLE pipe = CreateInstance(path, 1);
    if (pipe == INVALID_HANDLE_VALUE) return 1;
    const HANDLE client = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (client == INVALID_HANDLE_VALUE) return 1;
    ConnectNamedPipe(pipe, nullptr); // already connected: ERROR_PIPE_CONNECTED
    SignalReady(ready);
    Sleep(INFINITE);
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count < 4) return 2;
    const std::wstring mode = arguments[1];
    if (mode == L"mutex") {
        if (!CreateMutexW(nullptr, FALSE, arguments[2])) return 1;
        SignalReady(arguments[3]);
        Sleep(INFINITE);
    }
    if (mode == L"file") {
        const HANDLE file = CreateFileW(arguments[2], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return 1;
        SignalReady(arguments[3]);
        Sleep(INFINITE);
    }
    if (mode == L"pipe-ignore" && count >= 5)
        return Serve(arguments[2], arguments[3], arguments[4], PIPE_ACCESS_DUPLEX);
    if (mode == L"pipe-inbound" && count >= 5)
        return Serve(arguments[2], arguments[3], arguments[4], PIPE_ACCESS_INBOUND);
    if (mode == L"pipe-busy") return ServeBusy(arguments[2], arguments[3]);
    return 2;
}
