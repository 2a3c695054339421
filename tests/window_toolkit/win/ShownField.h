#pragma once

// A text field in a shown window that has the X input focus, for tests that
// drive it with real input, and the record of what reached it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ColorMatrixHelper.h"
#include "FontMgr.h"
#include "InputField.h"
#include "OtherProcess.h"
#include "RawImage.h"
#include "TestWindow.h"

namespace TavlenLauncher::Testing {

using Log = std::vector<std::string>;

// Records what the window procedure hands to the field, then lets it act.
class RecordingField : public InputField {
public:
    Log log;
    bool OnKeyDown(EventSystem& es, int vk) override {
        log.push_back("key " + std::to_string(vk));
        return InputField::OnKeyDown(es, vk);
    }
    void OnChar(EventSystem& es, int c) override {
        log.push_back("char " + std::to_string(c));
        InputField::OnChar(es, c);
    }
};

inline std::string Quoted(const std::string& s) { return "'" + s + "'"; }

struct ShownField {
    std::string title = "SkarnFieldInput" + std::to_string(::GetCurrentProcessId());
    std::shared_ptr<TestWindow> window;
    RecordingField* field = nullptr;
    int callbacks = 0;
    std::wstring lastText;
    RECT screen{};

    explicit ShownField(IntRect at = {20, 40, 240, 24}, int fontSize = 14) {
        window = TestWindow::Create(360, 120, std::wstring(title.begin(), title.end()));
        // Opaque everywhere: fully transparent pixels of a layered window let the pointer through.
        RawImage* background = window->rootArea.GetOrAddComponent<RawImage>();
        background->colorMatrix = ColorMatrixHelper::CreateColorMatrix(40, 44, 52, 1.0f);
        background->MatrixInvalid();
        field = window->rootArea.NewChild(at.X, at.Y, at.Width, at.Height)->GetOrAddComponent<RecordingField>();
        // Size 0: no font of its own, the system's default GUI font.
        field->font = fontSize > 0 ? FontMgr::GetFont(fontSize, "") : nullptr;
        field->onTextChanged = [this](const std::wstring& text) {
            ++callbacks;
            lastText = text;
        };
        window->ShowWindow();
        ::GetWindowRect(window->Handle(), &screen);
        // The X input focus on this window, then the field focused inside it.
        EXPECT_EQ(Xdotool("search --sync --onlyvisible --name " + Quoted("^" + title + "$") + " windowfocus --sync"),
                  0u);
        EXPECT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == window->Handle(); }));
        window->eventSystem.EnsureFocusOn(field);
        PumpFor(50);
        field->log.clear();
    }
    ~ShownField() {
        window->DestroyWindow();
        PumpPending();
    }
    // A logical point of the window on the screen, as xdotool wants it.
    std::string At(int x, int y) const {
        return std::to_string(screen.left + x) + " " + std::to_string(screen.top + y);
    }
    HIMC Context() const { return static_cast<HIMC>(field->imeContext.get()); }
};

// The characters that reached OnChar, as text.
inline std::wstring Typed(const Log& log) {
    std::wstring typed;
    for (const std::string& entry : log) {
        if (entry.rfind("char ", 0) == 0) {
            const int c = std::stoi(entry.substr(5));
            if (c >= 32) {
                typed += static_cast<wchar_t>(c);
            }
        }
    }
    return typed;
}

inline bool Contains(const Log& log, const Log& sequence) {
    std::size_t next = 0;
    for (const std::string& entry : log) {
        if (next < sequence.size() && entry == sequence[next]) {
            ++next;
        }
    }
    return next == sequence.size();
}

} // namespace TavlenLauncher::Testing
