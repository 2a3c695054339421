#pragma once

#include <windows.h>

#include <shobjidl.h>

#include "WinHandles.h"

namespace TavlenLauncher {

// Progress and failure on the window's taskbar button. Every failure of the shell
// is ignored: the installer runs the same with or without a taskbar button.
class TaskbarProgress {
public:
    enum TBPFLAG : int {
        TBPF_NOPROGRESS = 0,
        TBPF_INDETERMINATE = 1,
        TBPF_NORMAL = 2,
        TBPF_ERROR = 4,
        TBPF_PAUSED = 8,
    };

    static constexpr ULONGLONG ProgressTotal = 1048576;

    // The creation call is replaceable so that the object can be driven without a shell.
    explicit TaskbarProgress(HWND hwnd, CreateInstanceFunction createInstance = &::CoCreateInstance);
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;
    ~TaskbarProgress();

    void SetProgress(float fraction);
    void SetError();
    void Clear();
    void Dispose();

private:
    void SetState(TBPFLAG state);

    ComPtr<ITaskbarList3> taskbarList;
    HWND hwnd = nullptr;
    TBPFLAG progressState = TBPF_NOPROGRESS;
    bool disposed = false;
};

} // namespace TavlenLauncher
