#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BaseWindow.h"
#include "MessagePumping.h"

namespace TavlenLauncher::Testing {

// A plain window of the toolkit: its size is chosen by the test; close and destroy
// are left to the default processing unless the test records them.
class TestWindow : public BaseWindow {
public:
    static constexpr const wchar_t* ClassName = L"SkarnToolkitTestWindow";

    TestWindow(int width, int height) : BaseWindow(width, height), width(width), height(height) {}

    static void RegisterClassOnce() {
        static const std::uint16_t atom = RegisterToolkitClass(ClassName, nullptr);
        (void)atom;
    }

    static std::shared_ptr<TestWindow> Create(int width, int height, const std::wstring& title = L"test") {
        RegisterClassOnce();
        auto window = std::make_shared<TestWindow>(width, height);
        window->CreateWindow(title);
        return window;
    }

    std::wstring WindowClassName() const override { return ClassName; }
    int WindowWidth() const override { return width; }
    int WindowHeight() const override { return height; }
    Win32Wrap::RECT ShadowMargin() const override { return margin; }
    bool OnClose(LRESULT& result) override {
        closes++;
        if (throwOnClose) {
            throw std::runtime_error("close hook failed");
        }
        result = 7;
        return handleClose;
    }
    bool OnDestroy(LRESULT& result) override {
        destroys++;
        result = 0;
        return false;
    }

    int width;
    int height;
    // The transparent band around the visible panel, as window centring reads it.
    Win32Wrap::RECT margin{10, 10, 10, 10};
    bool handleClose = true;
    bool throwOnClose = false;
    int closes = 0;
    int destroys = 0;
};

// Keeps the thread's windows on screen, their messages handled, for the given
// seconds or until the stop file appears: how the demo programs wait for the
// script that takes their screenshot.
inline void ShowUntilStopped(int seconds, const std::filesystem::path& stopFile) {
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < static_cast<DWORD>(seconds) * 1000) {
        if (!stopFile.empty() && std::filesystem::exists(stopFile)) {
            break;
        }
        PumpPending();
        ::Sleep(10);
    }
}

} // namespace TavlenLauncher::Testing
