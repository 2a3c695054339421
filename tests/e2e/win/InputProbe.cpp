// A toolkit window that writes down every input it receives, so that the
// end-to-end driver can be checked against what a program really got: where a
// click landed in logical pixels, each character and key, the text of a paste,
// and the window's DPI. Built with the installer's manifest and icon, so the
// window takes the same DPI path as the installer's.
//
// Usage: InputProbe.exe LOG_FILE EXIT_CODE
// Each log line is UTF-8: an event name and key=value fields, separated by tabs:
//   start  dpi=192  scale=2  acp=65001  width=800  height=600   (physical size)
//          monitor=2400x1600   (the physical size of the window's monitor)
//   down   x=120  y=80       (logical pixels, window-relative)
//   up     inside=yes
//   key    vk=86
//   char   code=97
//   paste  text=中文         (the clipboard's text on Ctrl+V)
// Escape closes the window; the process then exits with EXIT_CODE.
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "BaseWindow.h"
#include "ColorMatrixHelper.h"
#include "Component.h"
#include "IFocusable.h"
#include "MessagePump.h"
#include "RawImage.h"

using namespace TavlenLauncher;

namespace {

constexpr wchar_t kTitle[] = L"Skarn输入探针";
constexpr wchar_t kClassName[] = L"SkarnInputProbe";

std::wstring logPath;
int exitCode = 0;

std::string Utf8(const std::wstring& text) {
    std::string utf8(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                         nullptr),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
                        static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

// One line per call, appended whole, so that a reader polling the file sees
// complete lines.
void Log(const std::wstring& line) {
    const HANDLE file = CreateFileW(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::string bytes = Utf8(line + L"\n");
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::wstring ClipboardText(HWND owner) {
    std::wstring text;
    if (!OpenClipboard(owner)) return L"<clipboard busy>";
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = units;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Takes every click, key and character of the window and logs it.
class InputRecorder : public Component, public IFocusable {
public:
    void OnPointDown(EventSystem&, int x, int y) override {
        Log(L"down\tx=" + std::to_wstring(x) + L"\ty=" + std::to_wstring(y));
    }
    void OnPointUp(EventSystem&, bool inside) override { Log(std::wstring(L"up\tinside=") + (inside ? L"yes" : L"no")); }
    bool TabStop() const override { return true; }
    void OnFocus(EventSystem&, bool) override {}
    void OnChar(EventSystem&, int ch) override { Log(L"char\tcode=" + std::to_wstring(ch)); }
    bool OnKeyDown(EventSystem& events, int vk) override {
        Log(L"key\tvk=" + std::to_wstring(vk));
        const HWND window = static_cast<HWND>(events.WindowHandle());
        if (vk == 'V' && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
            Log(L"paste\ttext=" + ClipboardText(window));
        } else if (vk == VK_ESCAPE) {
            events.Owner()->DestroyWindow();
        }
        return true;
    }
};

class ProbeWindow : public BaseWindow {
public:
    static constexpr int Width = 400;
    static constexpr int Height = 300;

    ProbeWindow() : BaseWindow(Width, Height) {}

    std::wstring WindowClassName() const override { return kClassName; }
    int WindowWidth() const override { return Width; }
    int WindowHeight() const override { return Height; }
    Win32Wrap::RECT ShadowMargin() const override { return {0, 0, 0, 0}; }
    bool OnClose(LRESULT&) override { return false; }
    bool OnDestroy(LRESULT& result) override {
        PostQuitMessage(exitCode);
        result = 0;
        return true;
    }
};

void Paint(RectangleArea* area, int r, int g, int b) {
    RawImage* image = area->GetOrAddComponent<RawImage>();
    image->colorMatrix = ColorMatrixHelper::CreateColorMatrix(r, g, b, 1.0f);
    image->MatrixInvalid();
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count < 3) return 2;
    logPath = arguments[1];
    exitCode = std::wcstol(arguments[2], nullptr, 10);
    LocalFree(arguments);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &BaseWindow::WndProc;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    windowClass.hIconSm = BaseWindow::hIcon();
    RegisterClassExW(&windowClass);

    auto window = std::make_shared<ProbeWindow>();
    // Opaque everywhere: a fully transparent pixel would let a click through.
    Paint(&window->rootArea, 31, 28, 25);
    // A gold square at a known logical place, for the screenshot.
    Paint(window->rootArea.NewChild(300, 200, 60, 60), 230, 194, 126);
    window->rootArea.GetOrAddComponent<InputRecorder>();
    window->CreateWindow(kTitle);
    window->ShowWindow();
    // After the first frame, which gives the window its physical size.
    RECT frame{};
    GetWindowRect(window->Handle(), &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window->Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
    Log(L"start\tdpi=" + std::to_wstring(GetDpiForWindow(window->Handle())) + L"\tscale=" +
        std::to_wstring(window->DpiScale()) + L"\tacp=" + std::to_wstring(GetACP()) + L"\twidth=" +
        std::to_wstring(frame.right - frame.left) + L"\theight=" + std::to_wstring(frame.bottom - frame.top) +
        L"\tmonitor=" + std::to_wstring(monitor.rcMonitor.right - monitor.rcMonitor.left) + L"x" +
        std::to_wstring(monitor.rcMonitor.bottom - monitor.rcMonitor.top));

    // The installer's own loop.
    MSG msg{};
    while (MessagePump::WaitAndDispatch(msg)) {
    }
    return static_cast<int>(msg.wParam);
}
