#pragma once

#include "BaseWindow.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "CloseBtn.h"
#include "InputField.h"
#include "InstallLogic.h"
#include "LauncherBtn.h"
#include "MinBtn.h"
#include "ProgressBar.h"
#include "RawImage.h"
#include "TaskbarProgress.h"
#include "Text.h"
#include "Toggle.h"

namespace TavlenLauncher::Installer {

// The installer window's page.
enum class InstState : std::int32_t {
    Options = 0,    // welcome page: the user sets the options
    Installing = 1, // progress page
    Finished = 2,   // finish page
};

// The installer's one main window: the welcome page (install button, agreement,
// policy links and the custom panel with the desktop-shortcut choice and the
// install path), the progress page and the finish page, drawn over a
// full-window background. 752 x 458 logical pixels, 588 high with the custom
// panel open.
//
// Everything runs on the UI thread except SetProgress (any thread: the install
// task) and the folder dialog's task. Work from other threads comes back through
// AddLoom; the one value written from elsewhere is the status text, which Text
// swaps as a whole, with the fraction of its report beside it for the next frame.
//
// Use: std::make_shared<InstallerWindow>(), then CreateAndShowWindow.
class InstallerWindow : public BaseWindow {
public:
    static constexpr const wchar_t* ClassName = L"InstallerWindow";
    static constexpr int Width = 752;
    static constexpr int CollapsedHeight = 458;
    static constexpr int ExpandedHeight = 588;
    // Bytes the target drive must offer beyond the package and the uninstaller.
    static constexpr std::int64_t SpaceReserve = 10485760;
    // The running launcher's pipe and the command that asks it to close.
    static constexpr const wchar_t* LauncherPipeName = L"w4_grv_vlnv_9266";
    static constexpr const wchar_t* CloseLauncherCommand = L"close launcher -1357902468";
    static constexpr const wchar_t* UserAgreementUrl = L"https://www.skarn-game.com/policy";
    static constexpr const wchar_t* PrivacyPolicyUrl = L"https://www.skarn-game.com/privacy";
    static constexpr std::chrono::milliseconds LauncherCloseWait{500};

    // The folder dialog of the change button: true with the chosen folder. It runs
    // on a pool thread. The system's dialog by default; tests put another here.
    using FolderPicker = std::function<bool(std::wstring& folder)>;
    // The installation the install button starts, into the folder the checks
    // judged; it returns at once and reports as InstallLogic::DoInstall does,
    // which it is by default; tests put another here.
    using InstallSequence = std::function<void(std::wstring folder, bool createDesktopShortcut,
                                               InstallLogic::ProgressReport progress,
                                               InstallLogic::OutcomeReport outcome)>;

    // Builds the whole tree and proposes the install path; the window itself
    // does not exist yet. A missing resource or drawing failure throws.
    InstallerWindow();

    std::wstring WindowClassName() const override;
    int WindowWidth() const override;
    int WindowHeight() const override;
    Win32Wrap::RECT ShadowMargin() const override;
    bool OnClose(LRESULT& result) override;
    bool OnDestroy(LRESULT& result) override;

    // Creates and shows the window, centres its panel on its monitor and gives it
    // its taskbar progress.
    void CreateAndShowWindow(const std::wstring& title);

    void ChangeState(InstState s);
    // Opens or closes the custom panel; the window grows or shrinks at the bottom.
    void OnExpend(bool expanded);
    void FinishInstall();
    void InstallFail();
    // Starts the launcher of the folder installed into (as the checks resolved
    // it, not as typed) without "COMPLUS_Version" and closes the window.
    void OpenLauncher();
    // Opens a web address with "explorer.exe"; every failure is ignored.
    void OpenUrl(const std::wstring& url);

    // The install sequence's report: any thread. Replaces the status text at
    // once, queues ApplyProgress for the taskbar button and asks for a frame,
    // which lays the bar out for the report whose text it shows.
    void SetProgress(float progress);
    // UI thread, once per report in report order.
    void ApplyProgress(float progress);

    // The line under the path field, from the current install path.
    void UpdatePathInfo();
    void OnPathInputChange(const std::wstring& text);
    // The change button: the folder dialog on a pool task, the window disabled meanwhile.
    void SelectPath();
    // The install button: the checks in order, then the installation.
    void StartInstall();
    // The rest of the checks after the running launcher was asked to close.
    void ContinueInstallOnClose();

    InstState State() const { return state; }
    const std::wstring& InstallPath() const { return installPath; }
    std::int64_t RequiredSpace() const { return requiredSpace; }
    bool AgreementAccepted() const { return agreementAccepted; }
    bool CreateDesktopShortcut() const { return createDesktopShortcut; }
    TaskbarProgress* Taskbar() const { return taskbarProgress.get(); }
    Gdiplus::GpBitmap* BackgroundBitmap() const { return backgroundBitmap; }
    Gdiplus::GpBitmap* ExpandedBackgroundBitmap() const { return expandedBackgroundBitmap; }

    // The parts of the tree, for whoever reads the window's layout; only the
    // window changes them.
    RectangleArea* contentArea = nullptr;
    RectangleArea* welcomePage = nullptr;
    RectangleArea* customPanel = nullptr;
    RectangleArea* progressPage = nullptr;
    RectangleArea* finishPage = nullptr;
    RawImage* background = nullptr;
    UI::LauncherBtn* installButton = nullptr;
    UI::Toggle* agreementCheckBox = nullptr;
    UI::LauncherBtn* userAgreementLink = nullptr;
    UI::LauncherBtn* privacyPolicyLink = nullptr;
    UI::Toggle* customInstallToggle = nullptr;
    UI::Toggle* desktopShortcutCheckBox = nullptr;
    InputField* pathInput = nullptr;
    UI::LauncherBtn* changeButton = nullptr;
    Text* pathInfoText = nullptr;
    Text* statusText = nullptr;
    CommonUI::ProgressBar* progressBar = nullptr;
    UI::LauncherBtn* openButton = nullptr;
    CommonUI::MinBtn* minimiseButton = nullptr;
    CommonUI::CloseBtn* closeButton = nullptr;

    FolderPicker folderPicker;
    InstallSequence installSequence;

protected:
    // The bar takes the fraction of the report whose status text the frame
    // holds, both read at one moment.
    void PrepareFrame() override;

private:
    static void RegisterWindowClass();

    void BuildWelcomePage();
    void BuildCustomPanel();
    void BuildProgressPage();
    void BuildFinishPage();
    void BuildTitleStrip();

    // A task of the window's own (the folder dialog, the launcher-close wait)
    // holds it disabled from its start to its end, which the UI thread takes
    // over. EndTask tells whether the end may act: on the welcome page, with
    // nothing else (a box) holding the window.
    void BeginTask();
    bool EndTask();
    // The pool half of SelectPath.
    void PickFolder();
    // The OK of the running-launcher question; its pool half is WaitLauncherExit.
    void CloseLauncherAndWait();
    void WaitLauncherExit();
    // The last check of both StartInstall and ContinueInstallOnClose: the free
    // space, then the installation.
    void CheckSpaceAndBeginInstall();
    // Every check has passed.
    void BeginInstall();
    // A one-button box owned by this window, without actions.
    void ShowNotice(const std::wstring& title, const std::wstring& message);

    void OnAgreementChange(bool value);
    void OnDesktopShortcutChange(bool value);
    void OnCustomInstallChange(bool value);
    void OpenUserAgreement();
    void OpenPrivacyPolicy();
    void OnInstallFailConfirm();

    std::shared_ptr<InstallerWindow> Self();

    bool agreementAccepted = false;
    bool createDesktopShortcut = true;
    Gdiplus::GpBitmap* backgroundBitmap = nullptr;
    Gdiplus::GpBitmap* expandedBackgroundBitmap = nullptr;
    std::unique_ptr<TaskbarProgress> taskbarProgress;
    // The last report's fraction, written with its status text under the lock.
    std::mutex reportLock;
    float reportedProgress = 0.0f;
    std::wstring installPath;
    // The folder installPath named when the install button's path checks passed:
    // what the space check measures, the installation writes into and records,
    // and the launcher is started from.
    std::wstring installFolder;
    std::int64_t requiredSpace = 0;
    int windowWidth = Width;
    int windowHeight = CollapsedHeight;
    InstState state = InstState::Options;
    Win32Wrap::RECT shadowMargin{18, 40, 16, 24};
};

} // namespace TavlenLauncher::Installer
