#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace TavlenLauncher::Installer {

// The installer's entry point and outermost control flow: the environment for
// the processes it starts, one installer at a time and none while the
// uninstaller runs, the window, and the message loop that ends the process.
class Program {
public:
    static constexpr const wchar_t* InstallMutexName = L"SkarnLauncherINSTALL_TavlenGame";
    static constexpr const wchar_t* UninstallMutexName = L"SkarnLauncherUNINSTALL_TavlenGame";
    static constexpr const wchar_t* WindowTitle = L"Skarn安装程序";

    // args are ignored. Never returns: the process ends with the quit message's
    // code (0), or with -1 when the check, the window or the loop fails, after
    // one line on standard output that says why ("Program error: ...").
    [[noreturn]] static void Main(const std::vector<std::wstring>& args);

    // True when this installer may go on; false after it has shown its error box.
    static bool CheckMutex();

    // Serves every window of the thread until the quit message, then ends the
    // process with its code.
    [[noreturn]] static void MessageLoop();

    // The answers of the two error boxes: each ends the loop with code 0.
    static void OnInstallerRunningConfirm();
    static void OnUninstallerRunningConfirm();

private:
    static void ShowError(const std::wstring& message, void (*onConfirm)());

    // Held, never closed, until the process ends and the system lets it go;
    // null when it could not be created or already existed.
    static HANDLE installMutex;
};

} // namespace TavlenLauncher::Installer
