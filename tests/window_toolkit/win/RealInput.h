#pragma once

#include <windows.h>

#include <string_view>

#include "BaseWindow.h"
#include "TestWindow.h"

namespace TavlenLauncher::Testing {

// Input through the system's own queue (SendInput), as a user's mouse and
// keyboard give it: the system finds the window under the pointer, hit-tests it,
// honours mouse capture, activation and keyboard focus, and TranslateMessage makes
// the characters. Points are in a window's client pixels.
class RealInput {
public:
    static POINT ToScreen(HWND hwnd, int x, int y) {
        POINT point{x, y};
        ::ClientToScreen(hwnd, &point);
        return point;
    }

    static void MoveTo(HWND hwnd, int x, int y) {
        const POINT screen = ToScreen(hwnd, x, y);
        INPUT input{};
        input.type = INPUT_MOUSE;
        // Absolute coordinates are 1/65536ths of the primary screen; rounded up so
        // that the system's truncation lands on the pixel itself.
        input.mi.dx = Normalised(screen.x, ScreenWidth());
        input.mi.dy = Normalised(screen.y, ScreenHeight());
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        ::SendInput(1, &input, sizeof(INPUT));
        Settle();
    }

    static void Press() { Button(MOUSEEVENTF_LEFTDOWN); }
    static void Release() { Button(MOUSEEVENTF_LEFTUP); }

    static void Click(HWND hwnd, int x, int y) {
        MoveTo(hwnd, x, y);
        Press();
        Release();
    }

    // A key pressed and released on whatever window has keyboard focus.
    static void Key(WORD vk) {
        INPUT inputs[2]{};
        inputs[0].type = INPUT_KEYBOARD;
        inputs[0].ki.wVk = vk;
        inputs[1] = inputs[0];
        inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(2, inputs, sizeof(INPUT));
        Settle();
    }

    // Each UTF-16 unit of the text typed as a key of its own (a packet key, as
    // an on-screen keyboard or a handwriting pad types), on whatever window has
    // keyboard focus: the system's key translation makes the characters.
    static void Type(std::wstring_view text) {
        for (const wchar_t unit : text) {
            INPUT inputs[2]{};
            inputs[0].type = INPUT_KEYBOARD;
            inputs[0].ki.wScan = unit;
            inputs[0].ki.dwFlags = KEYEVENTF_UNICODE;
            inputs[1] = inputs[0];
            inputs[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
            ::SendInput(2, inputs, sizeof(INPUT));
        }
        Settle();
    }

    // Makes the window the one that takes the keyboard.
    static void Activate(HWND hwnd) {
        ::SetForegroundWindow(hwnd);
        ::SetActiveWindow(hwnd);
        ::SetFocus(hwnd);
        Settle();
    }

    // Lets the input reach the thread's queue and dispatches everything pending,
    // repaints included.
    static void Settle() {
        for (int i = 0; i < 5; ++i) {
            ::Sleep(10);
            PumpPending();
        }
    }

private:
    static int ScreenWidth() { return ::GetSystemMetrics(SM_CXSCREEN); }
    static int ScreenHeight() { return ::GetSystemMetrics(SM_CYSCREEN); }

    static LONG Normalised(LONG pixel, int extent) {
        return static_cast<LONG>((static_cast<long long>(pixel) * 65536 + extent - 1) / extent);
    }

    static void Button(DWORD flag) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flag;
        ::SendInput(1, &input, sizeof(INPUT));
        Settle();
    }
};

} // namespace TavlenLauncher::Testing
