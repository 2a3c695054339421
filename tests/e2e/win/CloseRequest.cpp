// Asks a window to close as `taskkill` without /f does, at a moment the window
// is disabled: it posts WM_CLOSE to the top-level window with the given title
// once that window is disabled and
//   busy (the default): no message box (class "MsgBoxWindow") of its process is
//       up, as while the installer's folder dialog is open or while it waits
//       for a launcher to close;
//   box: a message box of its process is up over it.
//
// Usage: CloseRequest.exe TITLE TIMEOUT_MS [busy|box]
// Exits with 0 once the request is posted, 1 when no such moment came within the
// time-out, 2 on a bad command line.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

bool BoxOfProcessUp(DWORD process) {
    for (HWND box = FindWindowExW(nullptr, nullptr, L"MsgBoxWindow", nullptr); box != nullptr;
         box = FindWindowExW(nullptr, box, L"MsgBoxWindow", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(box, &owner);
        if (owner == process && IsWindowVisible(box)) return true;
    }
    return false;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count < 3 || count > 4) return 2;
    const std::wstring title = arguments[1];
    const DWORD timeout = static_cast<DWORD>(std::wcstoul(arguments[2], nullptr, 10));
    const std::wstring mode = count == 4 ? arguments[3] : L"busy";
    LocalFree(arguments);
    if (mode != L"busy" && mode != L"box") return 2;
    const bool underBox = mode == L"box";

    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeout) {
        if (const HWND window = FindWindowW(nullptr, title.c_str())) {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (!IsWindowEnabled(window) && BoxOfProcessUp(process) == underBox) {
                return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
            }
        }
        Sleep(1);
    }
    return 1;
}
