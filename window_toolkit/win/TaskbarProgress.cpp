/*
 * Shows install progress on a window's taskbar button through the shell's ITaskbarList3. When
 * creation fails the constructor only marks the object disposed, and every public call then
 * returns at once. progressState mirrors the last state sent, so SetError and Clear skip repeats
 * and SetProgress switches to normal before each value.
 */
#include "TaskbarProgress.h"

#include "FloatConvert.h"

#include <utility>

namespace TavlenLauncher {

TaskbarProgress::TaskbarProgress(HWND window, CreateInstanceFunction createInstance) {
    void* created = nullptr;
    const HRESULT result =
        createInstance(__uuidof(TaskbarList), nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITaskbarList3), &created);
    // Owned at once: an object handed out along with a failure is released too.
    ComPtr<ITaskbarList3> list(static_cast<ITaskbarList3*>(created));
    // Any result other than S_OK counts as failure, even a success code.
    if (result != S_OK || !list) {
        disposed = true;
        return;
    }
    taskbarList = std::move(list);
    taskbarList->HrInit();
    taskbarList->SetProgressState(window, static_cast<::TBPFLAG>(TBPF_NOPROGRESS));
    hwnd = window;
}

TaskbarProgress::~TaskbarProgress() {
    Dispose();
}

void TaskbarProgress::SetState(TBPFLAG state) {
    taskbarList->SetProgressState(hwnd, static_cast<::TBPFLAG>(state));
    progressState = state;
}

void TaskbarProgress::SetProgress(float fraction) {
    if (disposed) {
        return;
    }
    if (progressState != TBPF_NORMAL) {
        SetState(TBPF_NORMAL);
    }
    // Scaled to the same total as ProgressTotal: 0.5 becomes 524288 of 1048576.
    const float scaled = fraction * 1048576.0f;
    taskbarList->SetProgressValue(hwnd, FloatConvert::TruncateToUInt64(scaled), ProgressTotal);
}

void TaskbarProgress::SetError() {
    if (disposed || progressState == TBPF_ERROR) {
        return;
    }
    SetState(TBPF_ERROR);
}

void TaskbarProgress::Clear() {
    if (disposed || progressState == TBPF_NOPROGRESS) {
        return;
    }
    SetState(TBPF_NOPROGRESS);
}

void TaskbarProgress::Dispose() {
    if (disposed) {
        return;
    }
    Clear();
    taskbarList.reset();
    disposed = true;
}

} // namespace TavlenLauncher
