// Shows the product's message box with given texts, so that an end-to-end test
// can read a box that a program under test shows: the same texts drawn by the
// same code, in the same prefix and at the same DPI, give the same pixels, and
// any other text does not.
//
// Usage: BoxReference.exe LIST_FILE
// LIST_FILE is UTF-8, one box per line: TITLE, a tab, "1" or "2" (the number of
// buttons), a tab, MESSAGE, where "\n" stands for a line feed and "\\" for a
// backslash. All boxes come up at once, without an owner, side by side from
// the top-left corner of the screen, row by row; the window of the box on line
// N (from 1) is named "BoxReference N" (its drawn title is TITLE), so that each
// can be found while the others are up. The process runs until it is ended,
// or any box is answered; it exits with 2 when the list cannot be read and 3
// when the boxes do not fit on the screen.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MessageBoxWindow.h"
#include "MessagePump.h"

using TavlenLauncher::CommonUI::MessageBoxWindow;

namespace {

struct Box {
    std::wstring title;
    bool singleButton = true;
    std::wstring message;
};

std::vector<Box> boxes;

std::wstring Utf16(const std::string& utf8) {
    std::wstring text(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                        static_cast<int>(text.size()));
    return text;
}

std::wstring Unescape(const std::wstring& text) {
    std::wstring plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == L'\\' && at + 1 < text.size()) {
            ++at;
            plain += text[at] == L'n' ? L'\n' : text[at];
        } else {
            plain += text[at];
        }
    }
    return plain;
}

bool ReadList(const wchar_t* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::wstring text = Utf16(line);
        const std::size_t first = text.find(L'\t');
        const std::size_t second = first == std::wstring::npos ? first : text.find(L'\t', first + 1);
        if (second == std::wstring::npos) return false;
        boxes.push_back({text.substr(0, first), text.substr(first + 1, second - first - 1) != L"2",
                         Unescape(text.substr(second + 1))});
    }
    return !boxes.empty();
}

// Shows every box, each in its own place; false when they do not all fit.
bool ShowAll() {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (std::size_t index = 0; index < boxes.size(); ++index) {
        const Box& box = boxes[index];
        const auto window = std::make_shared<MessageBoxWindow>();
        window->CreateAndShowWindowInternal(nullptr, box.title, box.message, L"确定",
                                            box.singleButton ? L"" : L"取消", box.singleButton,
                                            [] { PostQuitMessage(0); }, [] { PostQuitMessage(0); });
        RECT frame{};
        GetWindowRect(window->Handle(), &frame);
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        if (x > 0 && x + width > screenWidth) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        if (x + width > screenWidth || y + height > screenHeight) return false;
        SetWindowPos(window->Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowTextW(window->Handle(), (L"BoxReference " + std::to_wstring(index + 1)).c_str());
        x += width;
        rowHeight = std::max(rowHeight, height);
    }
    return true;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count < 2 || !ReadList(arguments[1])) return 2;
    LocalFree(arguments);
    if (!ShowAll()) return 3;
    MSG msg{};
    while (TavlenLauncher::MessagePump::WaitAndDispatch(msg)) {
    }
    return static_cast<int>(msg.wParam);
}
