/*
 * Supplies the POSIX side of the input field: a platform system whose window-system calls all
 * report failure or do nothing, a measurer that reports no character widths, and empty drawing
 * tools. The shared editing model reaches the platform only through PlatformSystem, so it runs
 * unchanged here.
 */
#include "InputField.h"

namespace TavlenLauncher {

namespace {

// Without a window system the field measures nothing and reaches no clipboard,
// menu or input method; its editing model works as anywhere else.
class NoMeasurer final : public ITextMeasurer {
public:
    // False for every character: no width is ever reported, and a scale of 1 keeps logical and
    // physical lengths equal.
    bool GetCharWidths(wchar_t, CharWidths&) override { return false; }
    float Scale() const override { return 1.0f; }
};

class NoWindowSystem final : public IInputFieldSystem {
public:
    bool IsKeyDown(int) override { return false; }
    std::unique_ptr<ITextMeasurer> CreateMeasurer(EventSystem&, const InputField&) override {
        return std::make_unique<NoMeasurer>();
    }
    bool CopyToClipboard(void*, const std::wstring&) override { return false; }
    bool PasteFromClipboard(void*, std::wstring& text) override {
        // Cleared as well as failing, so the out parameter never keeps what the caller left in it.
        text.clear();
        return false;
    }
    bool IsUnicodeTextAvailable() override { return false; }
    int TrackPopupMenu(void*, std::span<const MenuItem>, int, int) override { return -1; }
    void* ImmGetContext(void*) override { return nullptr; }
    void ImmReleaseContext(void*, void*) override {}
    void ImmSetOpenStatus(void*, bool) override {}
    std::int32_t ImmGetCompositionStringW(void*, std::int32_t, std::span<std::uint8_t>) override { return 0; }
    void ImmNotifyIME(void*, std::int32_t, std::int32_t, std::int32_t) override {}
    void ImmSetCompositionWindow(void*, std::int32_t, std::int32_t) override {}
    void ImmSetCandidateWindow(void*, std::int32_t, std::int32_t, const Edges&) override {}
    // The callback is not stored, so it is dropped and never runs.
    bool SubmitAfter(std::chrono::milliseconds, std::function<void()>) override { return false; }
    void PostRedraw(void*) override {}
};

} // namespace

// Empty, but it must be complete here for the deleter's delete to compile.
struct InputField::DrawingTools {};

void InputField::DrawingToolsDeleter::operator()(DrawingTools* drawingTools) const {
    delete drawingTools;
}

std::unique_ptr<InputField::DrawingTools, InputField::DrawingToolsDeleter> InputField::CreateDrawingTools() {
    return std::unique_ptr<DrawingTools, DrawingToolsDeleter>(new DrawingTools);
}

IInputFieldSystem& InputField::PlatformSystem() {
    // Created by the first call, once, under the language's rules for local statics; never freed,
    // so the reference stays usable until exit.
    static auto& system = *new NoWindowSystem; // never destroyed, as on Windows
    return system;
}

void InputField::MatrixInvalid() {}

// There is nothing to draw on without a window.
void InputField::Draw(Graphics&) {}

} // namespace TavlenLauncher
