#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "ITextMeasurer.h"

namespace TavlenLauncher {

class EventSystem;
class InputField;

// Everything the text field asks of the system around it: the modifier keys,
// measuring in its font, the clipboard, the pop-up menu, the input method and
// the timer of its caret blink. The toolkit's own implementation calls Windows
// through Win32Wrap; a test hands in a scripted one, so the editing model runs
// without a window. Handles (window, input context) are opaque here.
class IInputFieldSystem {
public:
    // One entry of the context menu; id 0 is a separator.
    struct MenuItem {
        int id = 0;
        std::wstring text;
        bool enabled = false;
    };

    // A rectangle by its edges, client coordinates, physical pixels.
    struct Edges {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
        friend bool operator==(const Edges&, const Edges&) = default;
    };

    virtual ~IInputFieldSystem() = default;

    // The key is held down now (GetKeyState's bit 0x8000).
    virtual bool IsKeyDown(int vk) = 0;

    // A measurer in the field's font on the window's back buffer.
    virtual std::unique_ptr<ITextMeasurer> CreateMeasurer(EventSystem& es, const InputField& field) = 0;

    // True when the text is on the clipboard as Unicode text.
    virtual bool CopyToClipboard(void* window, const std::wstring& text) = 0;
    // True when a text was read; text is empty otherwise.
    virtual bool PasteFromClipboard(void* window, std::wstring& text) = 0;
    virtual bool IsUnicodeTextAvailable() = 0;

    // Shows a pop-up menu at a screen point and waits for the choice: the chosen
    // item's id, 0 when dismissed, -1 when no menu could be made.
    virtual int TrackPopupMenu(void* window, std::span<const MenuItem> items, int screenX, int screenY) = 0;

    // The input method, one call each.
    virtual void* ImmGetContext(void* window) = 0;
    virtual void ImmReleaseContext(void* window, void* context) = 0;
    virtual void ImmSetOpenStatus(void* context, bool open) = 0;
    // A byte count (a query when buffer is empty), or a negative error.
    virtual std::int32_t ImmGetCompositionStringW(void* context, std::int32_t index,
                                                  std::span<std::uint8_t> buffer) = 0;
    virtual void ImmNotifyIME(void* context, std::int32_t action, std::int32_t index, std::int32_t value) = 0;
    // The composition window's top-left corner, client coordinates, physical pixels.
    virtual void ImmSetCompositionWindow(void* context, std::int32_t x, std::int32_t y) = 0;
    // The candidate list's position and the rectangle it keeps clear.
    virtual void ImmSetCandidateWindow(void* context, std::int32_t x, std::int32_t y, const Edges& exclude) = 0;

    // Runs task once on another thread after delay; false when it could not be
    // scheduled (the task is then dropped).
    virtual bool SubmitAfter(std::chrono::milliseconds delay, std::function<void()> task) = 0;
    // Asks the window to repaint if its event system is dirty; any thread.
    virtual void PostRedraw(void* window) = 0;
};

} // namespace TavlenLauncher
