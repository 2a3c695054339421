#pragma once

// Other programs the window tests start: the clipboard helper beside the test
// executable, and xdotool, which sends real X input (Wine starts Unix programs
// as it starts Windows ones). While waiting, the test's thread pumps its
// messages as the installer's loop does: fetched in the ANSI form, dispatched in
// the Unicode form.
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace TavlenLauncher::Testing {

inline void PumpAnsiPending() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Pumps until the condition holds or timeoutMs passed.
template <class Condition> bool PumpAnsiUntil(Condition condition, DWORD timeoutMs = 5000) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        PumpAnsiPending();
        if (condition()) {
            return true;
        }
        if (::GetTickCount() - start > timeoutMs) {
            return false;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

// Pumps for a while whatever happens: lets input that may still be on its way arrive.
inline void PumpAnsiFor(DWORD milliseconds) {
    PumpAnsiUntil([] { return false; }, milliseconds);
}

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
        ::CloseHandle(info.hProcess);
    }

    // The exit code, pumping this thread's messages meanwhile; STILL_ACTIVE after the time-out.
    DWORD Wait(DWORD timeoutMs = 15000) {
        const DWORD start = ::GetTickCount();
        for (;;) {
            const DWORD woken = ::MsgWaitForMultipleObjects(1, &info.hProcess, FALSE, 20, QS_ALLINPUT);
            if (woken == WAIT_OBJECT_0) {
                break;
            }
            PumpAnsiPending();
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

// Runs xdotool with the arguments (its own syntax) and waits for it, pumping.
inline DWORD Xdotool(const std::string& arguments) {
    const std::wstring wide(arguments.begin(), arguments.end());
    OtherProcess xdotool(L"/usr/bin/xdotool " + wide);
    return xdotool.Wait();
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
