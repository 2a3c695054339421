#include "InstallerWindow.h"

#include <shlobj.h>

#include <utility>

#include "AnchorPresets.h"
#include "Btn1st.h"
#include "Btn3rd.h"
#include "CheckBox.h"
#include "ColorMatrixHelper.h"
#include "ExceptionText.h"
#include "FileUtil.h"
#include "FontMgr.h"
#include "InstallLogic.h"
#include "InstallProgress.h"
#include "LauncherEnvironment.h"
#include "MessageBoxWindow.h"
#include "MutexHelper.h"
#include "NChit.h"
#include "NativeFolderDialog.h"
#include "PathInfo.h"
#include "PathValidator.h"
#include "ResMgr.h"
#include "ThreadPool.h"
#include "WindowHelper.h"
#include "WinHandles.h"
#include "WindowsError.h"

// winbase.h's 16-bit-era macro of that name would rename the drive query.
#undef GetFreeSpace

namespace TavlenLauncher::Installer {

using CommonLogic::FileUtil;
using CommonLogic::MutexHelper;
using CommonLogic::PathValidator;
using CommonUI::MessageBoxWindow;

namespace {

constexpr int kTextSize = 14;
constexpr int kSuccessTextSize = 18;

struct Tint {
    int r;
    int g;
    int b;
    float alpha;
};

constexpr Tint kMutedTint{192, 186, 175, 1.0f};
constexpr Tint kBrightTint{247, 252, 252, 1.0f};
constexpr Tint kLinkTint{249, 232, 151, 1.0f};
constexpr Tint kPathBoxTint{192, 186, 175, 0.1f};

void ApplyTint(Graphic& graphic, Tint tint) {
    graphic.colorMatrix = ColorMatrixHelper::CreateColorMatrix(tint.r, tint.g, tint.b, tint.alpha);
    graphic.MatrixInvalid();
}

Text* AddText(RectangleArea& area, const std::wstring& content, int size) {
    Text* text = area.GetOrAddComponent<Text>();
    text->SetText(content);
    text->font = FontMgr::GetFont(size, "");
    return text;
}

Text* AddText(RectangleArea& parent, int x, int y, int w, int h, const std::wstring& content, int size, Tint tint) {
    Text* text = AddText(*parent.NewChild(x, y, w, h), content, size);
    ApplyTint(*text, tint);
    return text;
}

// A link: its text, a button on the same area, and a one-pixel underline.
UI::LauncherBtn* AddLink(RectangleArea& parent, int x, int y, const std::wstring& label, int underlineX) {
    RectangleArea* area = parent.NewChild(x, y, 100, 30);
    ApplyTint(*AddText(*area, label, kTextSize), kLinkTint);
    UI::LauncherBtn* button = area->GetOrAddComponent<UI::LauncherBtn>();
    ApplyTint(*area->NewChild(underlineX, 18, 56, 1)->GetOrAddComponent<RawImage>(), kLinkTint);
    return button;
}

// Starts a program directly (no shell), inheriting nothing but what is given.
// The handles of the new process are let go at once: nobody waits for it.
bool StartProcess(const wchar_t* application, std::wstring commandLine, const wchar_t* environment) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const DWORD flags = environment != nullptr ? CREATE_UNICODE_ENVIRONMENT : 0;
    if (!::CreateProcessW(application, commandLine.data(), nullptr, nullptr, FALSE, flags,
                          const_cast<wchar_t*>(environment), nullptr, &startup, &process)) {
        return false;
    }
    const UniqueHandle thread(process.hThread);
    const UniqueHandle started(process.hProcess);
    return true;
}

} // namespace

void InstallerWindow::RegisterWindowClass() {
    // Once; not checked: a failure shows as a window that cannot be created.
    // (Legacy code pages need no registration here: GBK and the ANSI code page
    // are always available to the system's conversions.)
    static const std::uint16_t atom =
        RegisterToolkitClass(ClassName, Win32Wrap::LoadCursor(nullptr, 32512)); // IDC_ARROW
    (void)atom;
}

InstallerWindow::InstallerWindow()
    : BaseWindow(Width, CollapsedHeight),
      folderPicker([this](std::wstring& folder) {
          // Owned by this window, which it holds disabled: unowned, it would
          // fall behind the window at a click on it or a switch to it.
          return NativeFolderDialog::ShowDialog(folder, L"选择文件夹", Handle());
      }),
      installSequence(&InstallLogic::DoInstall) {
    RegisterWindowClass();
    backgroundBitmap = ResMgr::GetBitmap("INSTALLER_BG");
    expandedBackgroundBitmap = ResMgr::GetBitmap("INSTALLER_BG_L");
    background = rootArea.GetOrAddComponent<RawImage>();
    background->bitmap = backgroundBitmap;

    contentArea = rootArea.NewChild(AnchorPresets::StretchAll);
    welcomePage = contentArea->NewChild(AnchorPresets::StretchAll);
    BuildWelcomePage();
    progressPage = contentArea->NewChild(AnchorPresets::StretchAll);
    BuildProgressPage();
    finishPage = contentArea->NewChild(AnchorPresets::StretchAll);
    BuildFinishPage();
    BuildTitleStrip();
    progressPage->SetActive(false);
    finishPage->SetActive(false);

    requiredSpace = InstallLogic::EstimateSize() + SpaceReserve;
    installPath = InstallLogic::GetDefInstallPath(requiredSpace);
    pathInput->SetText(installPath);
    UpdatePathInfo();
}

void InstallerWindow::BuildWelcomePage() {
    RectangleArea& page = *welcomePage;
    installButton = CommonUI::Btn1st::Create(page, 229, 298, L"立即安装");
    installButton->onClick = [this] { StartInstall(); };

    agreementCheckBox = CommonUI::CheckBox::Create(page, 46, 364);
    agreementCheckBox->onValueChanged = [this](bool value) { OnAgreementChange(value); };
    AddText(page, 90, 374, 400, 30, L"我已阅读并同意", kTextSize, kMutedTint);
    AddText(page, 258, 374, 400, 30, L"、", kTextSize, kMutedTint);
    userAgreementLink = AddLink(page, 196, 374, L"用户协议", 2);
    userAgreementLink->onClick = [this] { OpenUserAgreement(); };
    privacyPolicyLink = AddLink(page, 270, 374, L"隐私协议", 1);
    privacyPolicyLink->onClick = [this] { OpenPrivacyPolicy(); };

    RectangleArea* switchArea = page.NewChild(560, 356, 140, 60);
    customInstallToggle = switchArea->GetOrAddComponent<UI::Toggle>();
    customInstallToggle->image = switchArea->NewChild(0, 12, 36, 36)->GetOrAddComponent<RawImage>();
    customInstallToggle->offBitmap = ResMgr::GetBitmap("SHELVE_DOWN");
    customInstallToggle->onBitmap = ResMgr::GetBitmap("SHELVE_UP");
    customInstallToggle->image->bitmap = customInstallToggle->offBitmap;
    customInstallToggle->SetIsOn(false);
    customInstallToggle->onValueChanged = [this](bool value) { OnCustomInstallChange(value); };
    AddText(*switchArea, 40, 18, 100, 30, L"自定义安装", kTextSize, kMutedTint);

    customPanel = page.NewChild(0, 416, 752, 140);
    customPanel->SetActive(false);
    BuildCustomPanel();
}

void InstallerWindow::BuildCustomPanel() {
    RectangleArea& panel = *customPanel;
    desktopShortcutCheckBox = CommonUI::CheckBox::Create(panel, 46, 2);
    desktopShortcutCheckBox->onValueChanged = [this](bool value) { OnDesktopShortcutChange(value); };
    desktopShortcutCheckBox->SetIsOn(createDesktopShortcut);
    AddText(panel, 90, 12, 400, 30, L"创建桌面快捷方式", kTextSize, kMutedTint);
    AddText(panel, 50, 46, 200, 30, L"选择安装路径：", kTextSize, kBrightTint);

    RectangleArea* pathBox = panel.NewChild(50, 72, 524, 30);
    ApplyTint(*pathBox->GetOrAddComponent<RawImage>(), kPathBoxTint);
    pathInput = pathBox->NewChild(6, 4, 512, 22)->GetOrAddComponent<InputField>();
    pathInput->font = FontMgr::GetFont(kTextSize, "");
    ApplyTint(*pathInput, kBrightTint);
    pathInput->onTextChanged = [this](const std::wstring& text) { OnPathInputChange(text); };

    changeButton = CommonUI::Btn3rd::Create(panel, 586, 67, L"更改");
    changeButton->onClick = [this] { SelectPath(); };

    pathInfoText = AddText(*panel.NewChild(50, 110, 500, 30), L"", kTextSize);
}

void InstallerWindow::BuildProgressPage() {
    statusText = AddText(*progressPage, 40, 406, 600, 200, L"安装中... ", kTextSize, kBrightTint);
    progressBar = CommonUI::ProgressBar::Create(*progressPage, 21, 422, 716, 16);
}

void InstallerWindow::BuildFinishPage() {
    AddText(*finishPage->NewChild(340, 310, 200, 30), L"安装成功", kSuccessTextSize);
    openButton = CommonUI::Btn1st::Create(*finishPage, 229, 340, L"立即打开");
    openButton->onClick = [this] { OpenLauncher(); };
}

void InstallerWindow::BuildTitleStrip() {
    RectangleArea* strip = rootArea.NewChild(0, 0, Width, 84);
    strip->GetOrAddComponent<NChit>();
    minimiseButton = CommonUI::MinBtn::Create(*strip, 652, 54);
    minimiseButton->onClick = [this] { MinWindow(); };
    closeButton = CommonUI::CloseBtn::Create(*strip, 697, 54);
    closeButton->onClick = [this] { CloseWindow(); };
}

std::wstring InstallerWindow::WindowClassName() const {
    return ClassName;
}

int InstallerWindow::WindowWidth() const {
    return windowWidth;
}

int InstallerWindow::WindowHeight() const {
    return windowHeight;
}

Win32Wrap::RECT InstallerWindow::ShadowMargin() const {
    return shadowMargin;
}

std::shared_ptr<InstallerWindow> InstallerWindow::Self() {
    return std::static_pointer_cast<InstallerWindow>(shared_from_this());
}

void InstallerWindow::CreateAndShowWindow(const std::wstring& title) {
    CreateWindow(title);
    ShowWindow();
    CommonUI::WindowHelper::CenterWindowOnMonitor(Handle(), shadowMargin);
    taskbarProgress = std::make_unique<TaskbarProgress>(Handle());
}

void InstallerWindow::ChangeState(InstState s) {
    state = s;
    // A plain store: the button takes its look at its next hover, press or focus change.
    closeButton->interactable = s != InstState::Installing;
    welcomePage->SetActive(s == InstState::Options);
    progressPage->SetActive(s == InstState::Installing);
    finishPage->SetActive(s == InstState::Finished);
    if (taskbarProgress) taskbarProgress->Clear();
    OnExpend(s == InstState::Options && customInstallToggle->IsOn());
    eventSystem.dirty = true;
    Win32Wrap::PostMessage(Handle(), WM_APP_REDRAW, 0, 0);
}

void InstallerWindow::OnExpend(bool expanded) {
    customPanel->SetActive(expanded);
    windowHeight = expanded ? ExpandedHeight : CollapsedHeight;
    OnResizeWindow();
    background->bitmap = expanded ? expandedBackgroundBitmap : backgroundBitmap;
}

void InstallerWindow::FinishInstall() {
    ChangeState(InstState::Finished);
}

void InstallerWindow::InstallFail() {
    std::make_shared<MessageBoxWindow>()->CreateAndShowWindowInternal(
        this, L"提示", L"安装失败，请尝试重试/修改安装路径/重新启动计算机。", L"确定", L"", true,
        [this] { OnInstallFailConfirm(); }, nullptr);
    if (taskbarProgress) taskbarProgress->SetError();
}

bool InstallerWindow::OnClose(LRESULT& result) {
    result = 0;
    // While a box, the folder dialog or the launcher-close wait holds the window
    // the request is not acted on: a quit question would stand over a question
    // that goes on beneath it (the launcher question's "确定" closes the
    // launcher, the wait's end goes on to install), or over another quit
    // question.
    if (HeldDisabled()) {
        return true;
    }
    switch (state) {
    case InstState::Options:
        // Only the welcome page ends on the answer: the window may have moved on
        // beneath the question, and an installation must not be cut short.
        std::make_shared<MessageBoxWindow>()->CreateAndShowWindowInternal(
            this, L"提示", L"是否退出安装？", L"确定", L"取消", false,
            [this] {
                if (state == InstState::Options) DestroyWindow();
            },
            nullptr);
        break;
    case InstState::Installing:
        break;
    case InstState::Finished:
        DestroyWindow();
        break;
    }
    return true;
}

bool InstallerWindow::OnDestroy(LRESULT& result) {
    result = 0;
    Win32Wrap::PostQuitMessage(0);
    if (taskbarProgress) {
        taskbarProgress->Dispose();
        taskbarProgress.reset();
    }
    return true;
}

void InstallerWindow::OpenLauncher() {
    // The button lives on the finish page, but keyboard focus can stay on it
    // after the page is gone.
    if (state != InstState::Finished || installFolder.empty()) return;
    // The folder installed into, not the text: a trailing blank, "." and ".."
    // folders or a short name in the text name it too, but the system does not
    // resolve them in a program's path.
    const std::wstring program = FileUtil::JoinPath(installFolder, L"Skarn.exe");
    const UniqueEnvironmentStrings current(::GetEnvironmentStringsW());
    const std::wstring environment = LauncherEnvironment::Build(current.get());
    if (!StartProcess(program.c_str(), L"\"" + program + L"\"", environment.c_str())) {
        WriteErrorLine("OpenLauncher", WindowsError::FromLastError("CreateProcessW"));
        return;
    }
    CloseWindow();
}

void InstallerWindow::OpenUrl(const std::wstring& url) {
    try {
        StartProcess(nullptr, L"\"explorer.exe\" " + url, nullptr);
    } catch (...) {
    }
}

void InstallerWindow::SetProgress(float progress) {
    std::wstring text = InstallProgress::StatusText(progress);
    {
        std::lock_guard lock(reportLock);
        statusText->SetText(std::move(text));
        reportedProgress = progress;
    }
    AddLoom([this, progress] { ApplyProgress(progress); });
    eventSystem.dirty = true;
    Win32Wrap::PostMessage(Handle(), WM_APP_REDRAW, 0, 0);
}

void InstallerWindow::ApplyProgress(float progress) {
    if (taskbarProgress) taskbarProgress->SetProgress(progress);
}

void InstallerWindow::PrepareFrame() {
    // The bar is not left to the queue: a queued update waits behind every
    // message posted before it, repaint requests too, each a whole frame, while
    // the text of newer reports is already there to be drawn; and the frame
    // that would show it may have been drawn already. Nor is it enough
    // to lay it out from the last report when the frame starts: reports that
    // come while the background is drawn would put their text over the older
    // bar. The text is therefore held with the fraction written beside it.
    float progress = 0.0f;
    {
        std::lock_guard lock(reportLock);
        statusText->Hold();
        progress = reportedProgress;
    }
    progressBar->progress = progress;
    progressBar->UpdateProgress();
}

void InstallerWindow::UpdatePathInfo() {
    const PathInfo::Line line = PathInfo::Describe(installPath, requiredSpace);
    pathInfoText->SetText(line.text);
    ApplyTint(*pathInfoText, {line.tint.r, line.tint.g, line.tint.b, line.tint.alpha});
}

void InstallerWindow::OnPathInputChange(const std::wstring& text) {
    installPath = text;
    UpdatePathInfo();
}

void InstallerWindow::SelectPath() {
    if (state != InstState::Options) return;
    BeginTask();
    if (!ThreadPool::Submit([self = Self()] { self->PickFolder(); })) {
        EndTask();
    }
}

void InstallerWindow::BeginTask() {
    HoldDisabled();
}

bool InstallerWindow::EndTask() {
    ReleaseDisabled();
    return state == InstState::Options && !HeldDisabled();
}

void InstallerWindow::PickFolder() {
    std::wstring folder;
    bool chosen = false;
    try {
        chosen = folderPicker && folderPicker(folder);
    } catch (...) {
        chosen = false;
    }
    // The path, its line and the field are the UI thread's: a repaint may read
    // them at any moment, and the field is written only there. The choice goes
    // over whole, with the re-enabling after the writes, so that no click can
    // reach the window between the two.
    AddLoom([this, chosen, folder = std::move(folder)] {
        if (chosen && state == InstState::Options) {
            installPath = FileUtil::JoinPath(folder, L"SkarnLauncher");
            UpdatePathInfo();
            pathInput->SetText(installPath);
        }
        if (EndTask()) {
            Win32Wrap::SetForegroundWindow(Handle());
        }
    });
}

void InstallerWindow::ShowNotice(const std::wstring& title, const std::wstring& message) {
    std::make_shared<MessageBoxWindow>()->CreateAndShowWindowInternal(this, title, message, L"确定", L"", true,
                                                                      nullptr, nullptr);
}

void InstallerWindow::StartInstall() {
    // The button lives on the welcome page, but keyboard focus can stay on it
    // while another page shows: a second installation must not start over a
    // running one.
    if (state != InstState::Options) return;
    if (!agreementAccepted) {
        ShowNotice(L"提示", L"请先阅读并勾选用户协议和隐私政策。");
        return;
    }
    // The rules judge the folder the text names, and that folder is what gets
    // installed into: the raw text may differ from it (a trailing blank, "." or
    // ".." segments, short names, other letter case) in ways the system resolves
    // only when it opens the path.
    const PathInfo::Verdict verdict = PathInfo::Judge(installPath);
    if (PathValidator::IsPathContainsInvalidChar(installPath) ||
        PathValidator::IsPathContainsInvalidChar(verdict.folder)) {
        ShowNotice(L"提示", L"为避免兼容性问题，请不要包含以下字符：#%^[]\n");
        return;
    }
    if (verdict.problem) {
        switch (*verdict.problem) {
        case PathInfo::Problem::InvalidPath:
            ShowNotice(L"提示", L"路径非法，请使用正确的路径安装!");
            return;
        case PathInfo::Problem::InWindowsDirectory:
            ShowNotice(L"提示", L"请不要安装到系统目录!");
            return;
        case PathInfo::Problem::DiskRoot:
            ShowNotice(L"提示", L"请不要安装到磁盘根目录!");
            return;
        case PathInfo::Problem::TooLong:
            ShowNotice(L"路径过长无法启动", L"当前安装路径过长，可能导致程序无法正常运行。\n\n请将程序安装至较短路径。");
            return;
        }
    }
    installFolder = verdict.folder;
    if (MutexHelper::ExistNamePipe(LauncherPipeName)) {
        std::make_shared<MessageBoxWindow>()->CreateAndShowWindowInternal(
            this, L"提示", L"启动器正在运行，继续安装将关闭启动器。", L"确定", L"取消", false,
            [this] { CloseLauncherAndWait(); }, nullptr);
        return;
    }
    CheckSpaceAndBeginInstall();
}

void InstallerWindow::CloseLauncherAndWait() {
    BeginTask();
    MutexHelper::SendCloseToNamePipe(LauncherPipeName, CloseLauncherCommand);
    // Without a timer there is no wait: the pipe is checked again at once.
    if (!ThreadPool::SubmitAfter(LauncherCloseWait, [self = Self()] { self->WaitLauncherExit(); })) {
        WaitLauncherExit();
    }
}

void InstallerWindow::WaitLauncherExit() {
    // Enabled on the UI thread, in the same action as the checks that follow:
    // enabled from here, a click could reach the window before the action and
    // start a second round of checks beside it. Under a box the checks do not
    // go on: the installation would start beneath it.
    AddLoom([this] {
        if (EndTask()) {
            ContinueInstallOnClose();
        }
    });
}

void InstallerWindow::ContinueInstallOnClose() {
    if (state != InstState::Options) return;
    if (MutexHelper::ExistNamePipe(LauncherPipeName)) {
        ShowNotice(L"提示", L"关闭失败，请手动关闭启动器后再进行安装!");
        return;
    }
    CheckSpaceAndBeginInstall();
}

void InstallerWindow::CheckSpaceAndBeginInstall() {
    if (InstallLogic::GetFreeSpace(InstallLogic::DriveLetter(installFolder)) < requiredSpace) {
        ShowNotice(L"提示", L"所选磁盘剩余空间不足");
        return;
    }
    BeginInstall();
}

void InstallerWindow::BeginInstall() {
    ChangeState(InstState::Installing);
    const std::shared_ptr<InstallerWindow> self = Self();
    installSequence(
        installFolder, createDesktopShortcut, [self](float progress) { self->SetProgress(progress); },
        [self](bool succeeded) {
            InstallerWindow* window = self.get();
            self->AddLoom([window, succeeded] {
                if (succeeded) {
                    window->FinishInstall();
                } else {
                    window->InstallFail();
                }
            });
        });
}

void InstallerWindow::OnAgreementChange(bool value) {
    agreementAccepted = value;
}

void InstallerWindow::OnDesktopShortcutChange(bool value) {
    createDesktopShortcut = value;
}

void InstallerWindow::OnCustomInstallChange(bool value) {
    // Only the welcome page has the panel; a switch flipped from the keyboard on
    // another page takes effect when the welcome page returns (ChangeState).
    if (state == InstState::Options) OnExpend(value);
}

void InstallerWindow::OpenUserAgreement() {
    OpenUrl(UserAgreementUrl);
}

void InstallerWindow::OpenPrivacyPolicy() {
    OpenUrl(PrivacyPolicyUrl);
}

void InstallerWindow::OnInstallFailConfirm() {
    ChangeState(InstState::Options);
}

} // namespace TavlenLauncher::Installer
