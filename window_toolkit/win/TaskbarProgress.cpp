#include "TaskbarProgress.h"

#include "ComGuid.h"
#include "FloatConvert.h"

#include <utility>

namespace TavlenLauncher {

const CLSID& TaskbarProgress::ClsidTaskbarList() {
    static const CLSID clsid = GuidFromText(L"{56fdf344-fd6d-11d0-958a-006097c9a090}");
    return clsid;
}

const IID& TaskbarProgress::IidTaskbarList3() {
    static const IID iid = GuidFromText(L"{EA1AFB91-9E28-4B86-90E9-9E9F8A5EEFAF}");
    return iid;
}

TaskbarProgress::TaskbarProgress(HWND window, CreateInstanceFunction createInstance) {
    void* created = nullptr;
    const HRESULT result =
        createInstance(ClsidTaskbarList(), nullptr, CLSCTX_INPROC_SERVER, IidTaskbarList3(), &created);
    // Owned at once: an object handed out along with a failure is released too.
    ComPtr<ITaskbarList3> list(static_cast<ITaskbarList3*>(created));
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
