// Another program on the same clipboard, for the clipboard tests. Texts travel
// as hexadecimal on the command line so that no code page touches them.
//
//   ClipboardHelper unicode HEX_UTF16LE            put CF_UNICODETEXT (bytes as given) and exit
//   ClipboardHelper unicode-file PATH              the same with the bytes of a file (long texts)
//   ClipboardHelper ansi-only HEX_BYTES READY STOP put CF_TEXT and promise CF_UNICODETEXT, then refuse
//                                                  to render it, until the STOP event is set
//   ClipboardHelper private READY STOP             own the clipboard with a private format only
//   ClipboardHelper hold READY STOP                keep the clipboard open until STOP
//   ClipboardHelper read OUTPUT_FILE               write the sizes and bytes of both text formats
//
// READY and STOP name events the test made; READY is set once the clipboard is
// as described.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> FromHex(const wchar_t* hex) {
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; hex[i] != L'\0' && hex[i + 1] != L'\0'; i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::wcstoul(std::wstring(hex + i, 2).c_str(), nullptr, 16)));
    }
    return bytes;
}

HGLOBAL Block(const std::vector<unsigned char>& bytes) {
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    void* pointer = ::GlobalLock(memory);
    if (!bytes.empty()) {
        std::memcpy(pointer, bytes.data(), bytes.size());
    }
    ::GlobalUnlock(memory);
    return memory;
}

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_RENDERFORMAT || msg == WM_RENDERALLFORMATS) {
        return 0; // promised, never delivered
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND OwnerWindow() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = OwnerProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"SkarnClipboardHelper";
    ::RegisterClassExW(&windowClass);
    return ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

// Serves the owner window until the stop event is set.
void ServeUntil(const wchar_t* ready, const wchar_t* stop) {
    HANDLE readyEvent = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, ready);
    HANDLE stopEvent = ::OpenEventW(SYNCHRONIZE, FALSE, stop);
    ::SetEvent(readyEvent);
    for (;;) {
        const DWORD woken = ::MsgWaitForMultipleObjects(1, &stopEvent, FALSE, 30000, QS_ALLINPUT);
        if (woken != WAIT_OBJECT_0 + 1) {
            break;
        }
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::DispatchMessageW(&msg);
        }
    }
    ::CloseHandle(readyEvent);
    ::CloseHandle(stopEvent);
}

void WriteFormat(FILE* out, UINT format) {
    HANDLE data = ::GetClipboardData(format);
    const void* pointer = data != nullptr ? ::GlobalLock(data) : nullptr;
    if (pointer == nullptr) {
        std::fprintf(out, "none\n");
        return;
    }
    const std::size_t size = ::GlobalSize(data);
    std::fprintf(out, "%zu", size);
    for (std::size_t i = 0; i < size; ++i) {
        std::fprintf(out, " %02x", static_cast<const unsigned char*>(pointer)[i]);
    }
    std::fprintf(out, "\n");
    ::GlobalUnlock(data);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        return 2;
    }
    const std::wstring mode = argv[1];
    if (mode == L"unicode" && argc == 3) {
        if (!::OpenClipboard(nullptr)) {
            return 3;
        }
        ::EmptyClipboard();
        ::SetClipboardData(CF_UNICODETEXT, Block(FromHex(argv[2])));
        ::CloseClipboard();
        return 0;
    }
    if (mode == L"unicode-file" && argc == 3) {
        FILE* in = _wfopen(argv[2], L"rb");
        if (in == nullptr) {
            return 4;
        }
        std::vector<unsigned char> bytes;
        unsigned char buffer[65536];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof(buffer), in)) > 0;) {
            bytes.insert(bytes.end(), buffer, buffer + got);
        }
        std::fclose(in);
        if (!::OpenClipboard(nullptr)) {
            return 3;
        }
        ::EmptyClipboard();
        ::SetClipboardData(CF_UNICODETEXT, Block(bytes));
        ::CloseClipboard();
        return 0;
    }
    if (mode == L"ansi-only" && argc == 5) {
        HWND owner = OwnerWindow();
        if (!::OpenClipboard(owner)) {
            return 3;
        }
        ::EmptyClipboard();
        std::vector<unsigned char> bytes = FromHex(argv[2]);
        bytes.push_back(0);
        ::SetClipboardData(CF_TEXT, Block(bytes));
        ::SetClipboardData(CF_UNICODETEXT, nullptr);
        ::CloseClipboard();
        ServeUntil(argv[3], argv[4]);
        return 0;
    }
    if (mode == L"private" && argc == 4) {
        HWND owner = OwnerWindow();
        if (!::OpenClipboard(owner)) {
            return 3;
        }
        ::EmptyClipboard();
        ::SetClipboardData(::RegisterClipboardFormatW(L"SkarnPrivateFormat"), Block({1, 2, 3}));
        ::CloseClipboard();
        ServeUntil(argv[2], argv[3]);
        return 0;
    }
    if (mode == L"hold" && argc == 4) {
        HWND owner = OwnerWindow();
        if (!::OpenClipboard(owner)) {
            return 3;
        }
        ServeUntil(argv[2], argv[3]);
        ::CloseClipboard();
        return 0;
    }
    if (mode == L"read" && argc == 3) {
        if (!::OpenClipboard(nullptr)) {
            return 3;
        }
        FILE* out = _wfopen(argv[2], L"w");
        if (out == nullptr) {
            ::CloseClipboard();
            return 4;
        }
        WriteFormat(out, CF_TEXT);
        WriteFormat(out, CF_UNICODETEXT);
        std::fclose(out);
        ::CloseClipboard();
        return 0;
    }
    return 2;
}
