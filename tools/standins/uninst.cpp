// Stand-in uninstaller: holds the mutex "SkarnLauncherUNINSTALL_TavlenGame" while
// it runs, for the number of milliseconds given as its first argument (30 s by
// default), then ends.
#include "WinHandles.h"

#include <windows.h>

#include <cwchar>
#include <shellapi.h>

using TavlenLauncher::UniqueHandle;
using TavlenLauncher::UniqueHeldMutex;
using TavlenLauncher::UniqueLocalMemory;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const UniqueHandle mutex(CreateMutexW(nullptr, TRUE, L"SkarnLauncherUNINSTALL_TavlenGame"));
    if (!mutex) return 1;
    const UniqueHeldMutex held(mutex.get());
    DWORD milliseconds = 30000;
    int count = 0;
    if (const UniqueLocalMemory<wchar_t*> arguments{CommandLineToArgvW(GetCommandLineW(), &count)}) {
        if (count > 1) milliseconds = static_cast<DWORD>(std::wcstoul(arguments.get()[1], nullptr, 10));
    }
    Sleep(milliseconds);
    return 0;
}
