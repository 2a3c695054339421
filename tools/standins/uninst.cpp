// Stand-in uninstaller: holds the mutex "SkarnLauncherUNINSTALL_TavlenGame" while
// it runs, for the number of milliseconds given as its first argument (30 s by
// default), then ends.
#include <windows.h>

#include <cwchar>
#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, L"SkarnLauncherUNINSTALL_TavlenGame");
    if (!mutex) return 1;
    DWORD milliseconds = 30000;
    int count = 0;
    if (wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
        if (count > 1) milliseconds = static_cast<DWORD>(std::wcstoul(arguments[1], nullptr, 10));
        LocalFree(arguments);
    }
    Sleep(milliseconds);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
}
