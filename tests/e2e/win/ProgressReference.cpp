// Shows the installer's own window on its progress page with a given status
// text over a given bar, one frame after another, so that an end-to-end test
// can read what a program under test shows there: the same page drawn by the
// same code, in the same prefix and at the same DPI, gives the same pixels.
//
// Usage: ProgressReference.exe FILE_COUNT FOLDER
// The reports are those of an installation of a package of FILE_COUNT files:
// 0, 0.05, 0.06, after each file its share of the extraction, and 1. The
// window, titled "ProgressReference", shows in turn: the page as it first comes
// up (before any report, number -1); then for each report k its status text
// over the bar of report k - 1, and over its own bar. FOLDER\frames.txt lists
// the frames first, one UTF-8 line each: the frame's number (from 0), a tab,
// the report of the text, a tab, the report of the bar, a tab, the text.
//
// Each frame carries its number plus 1 in a marker at logical (2, 406, 14, 40),
// in the window's transparent margin left of the bar: three grey levels, red
// the number's bits 8 to 11, green 4 to 7, blue 0 to 3, each digit d drawn as
// d * 17. Every frame is presented whole, so a screen grab that shows a frame's
// marker shows that frame. After each frame the program waits until
// FOLDER\grabbed.txt holds that frame's number; it exits with 0 after the last,
// with 2 on bad arguments.
#include <windows.h>
#include <shellapi.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ColorMatrixHelper.h"
#include "InstallProgress.h"
#include "InstallerWindow.h"
#include "MessagePump.h"
#include "RawImage.h"

using namespace TavlenLauncher;
using TavlenLauncher::Installer::InstallerWindow;
using TavlenLauncher::Installer::InstallProgress;
using TavlenLauncher::Installer::InstState;

namespace {

struct Frame {
    int textReport; // -1: the page before any report
    int barReport;
};

std::string Utf8(const std::wstring& text) {
    std::string bytes(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                          nullptr, nullptr),
                      '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                        static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}

// Whatever is queued, through the installer's own loop.
void Pump() {
    MSG msg;
    while (!TavlenLauncher::MessagePump::DispatchQueued(msg)) {
    }
}

int Grabbed(const std::wstring& path) {
    std::ifstream file(path.c_str());
    int number = -1;
    return file >> number ? number : -1;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count < 3) return 2;
    const int fileCount = _wtoi(arguments[1]);
    const std::wstring folder = arguments[2];
    LocalFree(arguments);
    if (fileCount <= 0) return 2;

    std::vector<float> reports{InstallProgress::kStarted, InstallProgress::kUninstallerWritten,
                               InstallProgress::kConfigurationWritten};
    for (int done = 1; done <= fileCount; ++done)
        reports.push_back(InstallProgress::ExtractionFraction(static_cast<float>(done) / static_cast<float>(fileCount)));
    reports.push_back(InstallProgress::kFinished);
    std::vector<Frame> frames{{-1, -1}};
    for (int report = 0; report < static_cast<int>(reports.size()); ++report) {
        frames.push_back({report, report - 1});
        frames.push_back({report, report});
    }

    const auto window = std::make_shared<InstallerWindow>();
    const std::wstring initialText = window->statusText->GetText();
    {
        std::ofstream listing((folder + L"\\frames.txt").c_str(), std::ios::binary);
        for (std::size_t number = 0; number < frames.size(); ++number) {
            const Frame& frame = frames[number];
            const std::wstring text =
                frame.textReport < 0 ? initialText : InstallProgress::StatusText(reports[frame.textReport]);
            listing << number << '\t' << frame.textReport << '\t' << frame.barReport << '\t' << Utf8(text) << '\n';
        }
        if (!listing) return 2;
    }
    RawImage* marker = window->rootArea.NewChild(2, 406, 14, 40)->GetOrAddComponent<RawImage>();
    marker->colorMatrix = ColorMatrixHelper::Zero();
    marker->MatrixInvalid();
    window->CreateAndShowWindow(L"ProgressReference");
    window->ChangeState(InstState::Installing);
    Pump();

    const std::wstring grabbed = folder + L"\\grabbed.txt";
    for (std::size_t number = 0; number < frames.size(); ++number) {
        const Frame& frame = frames[number];
        // The bar's report goes the installer's own way; whatever that way asks
        // the UI thread to do is done before the text is put over it.
        if (frame.barReport >= 0) window->SetProgress(reports[frame.barReport]);
        Pump();
        if (frame.textReport >= 0) window->statusText->SetText(InstallProgress::StatusText(reports[frame.textReport]));
        const int mark = static_cast<int>(number) + 1;
        marker->colorMatrix = ColorMatrixHelper::CreateColorMatrix(((mark >> 8) & 15) * 17, ((mark >> 4) & 15) * 17,
                                                                   (mark & 15) * 17, 1.0f);
        marker->MatrixInvalid();
        window->RedrawWindowContent();
        while (Grabbed(grabbed) != static_cast<int>(number)) {
            Pump();
            Sleep(2);
        }
    }
    window->DestroyWindow();
    Pump();
    return 0;
}
