#pragma once

#include "IInputFieldSystem.h"

namespace TavlenLauncher {

// The text field's system on Windows: key state, clipboard, pop-up menu and input
// method through Win32Wrap, GDI measuring on the window's back buffer, the blink
// timer on the system thread pool. Holds no state; one serves every field.
class Win32InputFieldSystem : public IInputFieldSystem {
public:
    bool IsKeyDown(int vk) override;
    std::unique_ptr<ITextMeasurer> CreateMeasurer(EventSystem& es, const InputField& field) override;
    bool CopyToClipboard(void* window, const std::wstring& text) override;
    bool PasteFromClipboard(void* window, std::wstring& text) override;
    bool IsUnicodeTextAvailable() override;
    int TrackPopupMenu(void* window, std::span<const MenuItem> items, int screenX, int screenY) override;
    void* ImmGetContext(void* window) override;
    void ImmReleaseContext(void* window, void* context) override;
    void ImmSetOpenStatus(void* context, bool open) override;
    std::int32_t ImmGetCompositionStringW(void* context, std::int32_t index, std::span<std::uint8_t> buffer) override;
    void ImmNotifyIME(void* context, std::int32_t action, std::int32_t index, std::int32_t value) override;
    void ImmSetCompositionWindow(void* context, std::int32_t x, std::int32_t y) override;
    void ImmSetCandidateWindow(void* context, std::int32_t x, std::int32_t y, const Edges& exclude) override;
    bool SubmitAfter(std::chrono::milliseconds delay, std::function<void()> task) override;
    void PostRedraw(void* window) override;
};

} // namespace TavlenLauncher
