#include "Program.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "ExceptionText.h"
#include "InstallerWindow.h"
#include "MessageBoxWindow.h"
#include "MessagePump.h"
#include "MutexHelper.h"
#include "Win32Wrap.h"

namespace TavlenLauncher::Installer {

using CommonLogic::MutexHelper;

HANDLE Program::installMutex = nullptr;

void Program::Main(const std::vector<std::wstring>&) {
    // Before anything else, so that every process the installer starts inherits
    // it; the launcher alone is started without it.
    ::SetEnvironmentVariableW(L"COMPLUS_Version", L"v9.0.0");
    try {
        // The window map holds the window while its window exists; this reference
        // keeps the object to the end of the process, since the loop ends the
        // process without returning (and so without tearing the window down).
        std::shared_ptr<InstallerWindow> window;
        if (CheckMutex()) {
            window = std::make_shared<InstallerWindow>();
            window->CreateAndShowWindow(WindowTitle);
        }
        MessageLoop();
    } catch (const std::exception& error) {
        // The installer ends without a window: the line is all that tells why.
        WriteErrorLine("Program", error);
        std::exit(-1);
    } catch (...) {
        WriteErrorLine("Program", kUnknownException);
        std::exit(-1);
    }
}

bool Program::CheckMutex() {
    installMutex = MutexHelper::CreateMutex(InstallMutexName).release();
    if (installMutex == nullptr) {
        ShowError(L"已有安装程序运行中", &OnInstallerRunningConfirm);
        return false;
    }
    if (MutexHelper::CheckMutex(UninstallMutexName)) {
        ShowError(L"已有卸载程序运行中", &OnUninstallerRunningConfirm);
        return false;
    }
    return true;
}

void Program::ShowError(const std::wstring& message, void (*onConfirm)()) {
    std::make_shared<CommonUI::MessageBoxWindow>()->CreateAndShowWindowInternal(nullptr, L"错误", message, L"确定",
                                                                                L"", true, onConfirm, nullptr);
}

void Program::MessageLoop() {
    MSG msg{};
    while (MessagePump::WaitAndDispatch(msg)) {
    }
    std::fflush(stdout);
    std::exit(static_cast<int>(static_cast<std::uint32_t>(msg.wParam & 0xFFFFFFFFu)));
}

void Program::OnInstallerRunningConfirm() {
    Win32Wrap::PostQuitMessage(0);
}

void Program::OnUninstallerRunningConfirm() {
    Win32Wrap::PostQuitMessage(0);
}

} // namespace TavlenLauncher::Installer
