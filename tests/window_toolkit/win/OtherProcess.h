#pragma once

// Other programs the window tests start: the clipboard helper beside the test
// executable, and xdotool, which sends real X input (Wine starts Unix programs
// as it starts Windows ones). While waiting, the test's thread pumps its
// messages through the installer's own loop.
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "MessagePumping.h"

namespace TavlenLauncher::Testing {

// A started program; waits for it (pumping) and closes its handles.
class OtherProcess {
public:
    explicit OtherProcess(std::wstring commandLine) {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &info)) {
            throw std::runtime_error("cannot start a helper program");
        }
        ::CloseHandle(info.hThread);
    }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;
    ~OtherProcess() {
        if (::WaitForSingleObject(info.hProcess, 10000) == WAIT_TIMEOUT) {
            ::TerminateProcess(info.hProcess, 99);
        }
        if (info.hProcess != nullptr) {
            ::CloseHandle(info.hProcess);
        }
    }

    // The exit code, pumping this thread's messages meanwhile; STILL_ACTIVE after the time-out.
    DWORD Wait(DWORD timeoutMs = 15000) {
        const DWORD start = ::GetTickCount();
        for (;;) {
            const DWORD woken = ::MsgWaitForMultipleObjects(1, &info.hProcess, FALSE, 20, QS_ALLINPUT);
            if (woken == WAIT_OBJECT_0) {
                break;
            }
            PumpPending();
            if (::GetTickCount() - start > timeoutMs) {
                return STILL_ACTIVE;
            }
        }
        DWORD code = STILL_ACTIVE;
        ::GetExitCodeProcess(info.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION info{};
};

// A file next to the running test executable.
inline std::wstring BesideTest(const std::wstring& name) {
    wchar_t path[MAX_PATH * 2] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + name;
}

inline std::wstring Hex(const void* data, std::size_t size) {
    std::wstring hex;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        wchar_t pair[3];
        std::swprintf(pair, 3, L"%02x", bytes[i]);
        hex += pair;
    }
    return hex;
}

// Runs xdotool with the arguments (shell syntax: quote with single quotes) and
// waits for it, pumping. Wine starts a Unix program without a process handle to
// wait on, so a shell runs it and leaves its exit status in a file.
inline DWORD Xdotool(const std::string& arguments) {
    static int counter = 0;
    const std::string marker = "/tmp/skarn-xdotool-" + std::to_string(::GetCurrentProcessId()) + "-" +
                               std::to_string(++counter);
    const std::string script = "/usr/bin/xdotool " + arguments + "; echo $? > " + marker + ".part && mv " + marker +
                               ".part " + marker;
    // One argument for the shell, quoted by the rules Wine splits the command line
    // with; the arguments are UTF-8 (the text xdotool types may be Chinese).
    std::string quoted = "\"";
    for (char c : script) {
        quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
    }
    quoted += "\"";
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, quoted.data(), static_cast<int>(quoted.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, quoted.data(), static_cast<int>(quoted.size()), wide.data(), length);
    {
        OtherProcess shell(L"/bin/sh -c " + wide);
    }
    const std::wstring markerPath = L"Z:" + std::wstring(marker.begin(), marker.end());
    std::wstring windowsPath = markerPath;
    for (wchar_t& c : windowsPath) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    const bool done = PumpUntil([&] { return ::GetFileAttributesW(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES; },
                                    15000);
    if (!done) {
        return STILL_ACTIVE;
    }
    FILE* file = _wfopen(windowsPath.c_str(), L"r");
    int status = -1;
    if (file != nullptr) {
        if (std::fscanf(file, "%d", &status) != 1) {
            status = -1;
        }
        std::fclose(file);
    }
    ::DeleteFileW(windowsPath.c_str());
    return static_cast<DWORD>(status);
}

// A pair of events named for this process: the helper sets Ready, the test sets Stop.
struct HelperEvents {
    std::wstring readyName;
    std::wstring stopName;
    HANDLE ready;
    HANDLE stop;

    HelperEvents() {
        static int counter = 0;
        const std::wstring base = L"SkarnTestHelper" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                                  std::to_wstring(++counter);
        readyName = base + L"Ready";
        stopName = base + L"Stop";
        ready = ::CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
        stop = ::CreateEventW(nullptr, TRUE, FALSE, stopName.c_str());
    }
    HelperEvents(const HelperEvents&) = delete;
    HelperEvents& operator=(const HelperEvents&) = delete;
    ~HelperEvents() {
        ::SetEvent(stop);
        ::CloseHandle(ready);
        ::CloseHandle(stop);
    }
    bool WaitReady() { return ::WaitForSingleObject(ready, 10000) == WAIT_OBJECT_0; }
};

} // namespace TavlenLauncher::Testing
