/*
 * Carries out the text field's platform calls by handing each to Win32Wrap, ClipboradUtil,
 * GdiTextMeasurer or ThreadPool. Window and input-context handles travel through the interface as
 * void pointers and are cast back at each call. TrackPopupMenu and the two input-method window
 * setters also build the native menu and forms themselves.
 */
#include "Win32InputFieldSystem.h"

#include "BaseWindow.h"
#include "ClipboradUtil.h"
#include "GdiTextMeasurer.h"
#include "InputField.h"
#include "Text.h"
#include "ThreadPool.h"
#include "Win32Wrap.h"

namespace TavlenLauncher {

namespace {

HWND Window(void* window) { return static_cast<HWND>(window); }
HIMC Context(void* context) { return static_cast<HIMC>(context); }

void DestroyMenuHandle(HMENU__* menu) { Win32Wrap::DestroyMenu(menu); }
using UniqueMenu = unique_any<HMENU__, DestroyMenuHandle>;

} // namespace

bool Win32InputFieldSystem::IsKeyDown(int vk) {
    // The high bit of the 16-bit state is set while the key is down; the low bit only tracks
    // toggling. For example -127 (0xFF81, down and toggled) masks to 0x8000, true; 1 (toggled, up)
    // masks to 0, false.
    return (static_cast<std::uint16_t>(Win32Wrap::GetKeyState(vk)) & 0x8000) != 0;
}

std::unique_ptr<ITextMeasurer> Win32InputFieldSystem::CreateMeasurer(EventSystem& es, const InputField& field) {
    BaseWindow* window = es.Owner();
    // Without an owning window the measurer gets a null graphics.
    Graphics* graphics = window != nullptr ? window->BufferGraphics() : nullptr;
    // Measured in the font it is drawn in: the default GUI font when none is set.
    return std::make_unique<GdiTextMeasurer>(graphics, field.font != nullptr ? field.font : Text::DefaultFont());
}

bool Win32InputFieldSystem::CopyToClipboard(void* window, const std::wstring& text) {
    return ClipboradUtil::CopyToClipboard(Window(window), text);
}

bool Win32InputFieldSystem::PasteFromClipboard(void* window, std::wstring& text) {
    return ClipboradUtil::PasteFromClipboard(Window(window), text);
}

bool Win32InputFieldSystem::IsUnicodeTextAvailable() {
    return Win32Wrap::IsClipboardFormatAvailable(CF_UNICODETEXT);
}

int Win32InputFieldSystem::TrackPopupMenu(void* window, std::span<const MenuItem> items, int screenX, int screenY) {
    const UniqueMenu menu(Win32Wrap::CreatePopupMenu());
    // -1 when no menu could be made; otherwise the chosen id, or 0 when the menu is dismissed,
    // since TPM_RETURNCMD returns the command instead of posting WM_COMMAND.
    if (!menu) {
        return -1;
    }
    // An id of 0 marks a separator, so a real command needs a nonzero id; disabled items are added
    // grayed.
    for (const MenuItem& item : items) {
        if (item.id == 0) {
            Win32Wrap::AppendMenuW(menu.get(), MF_SEPARATOR, 0, std::wstring());
        } else {
            Win32Wrap::AppendMenuW(menu.get(), item.enabled ? MF_STRING : MF_GRAYED, static_cast<UINT_PTR>(item.id),
                                   item.text);
        }
    }
    // Left and top aligned at the point; the chosen command comes back as the result.
    return Win32Wrap::TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, screenX, screenY, 0, Window(window),
                                     nullptr);
}

// The context must go back through ImmReleaseContext with the same window.
void* Win32InputFieldSystem::ImmGetContext(void* window) {
    return Win32Wrap::ImmGetContext(Window(window));
}

void Win32InputFieldSystem::ImmReleaseContext(void* window, void* context) {
    Win32Wrap::ImmReleaseContext(Window(window), Context(context));
}

void Win32InputFieldSystem::ImmSetOpenStatus(void* context, bool open) {
    Win32Wrap::ImmSetOpenStatus(Context(context), open ? TRUE : FALSE);
}

std::int32_t Win32InputFieldSystem::ImmGetCompositionStringW(void* context, std::int32_t index,
                                                             std::span<std::uint8_t> buffer) {
    // The length passed is the buffer's size in bytes; an empty span asks the input method for the
    // size it needs.
    return Win32Wrap::ImmGetCompositionStringW(Context(context), index, buffer,
                                               static_cast<std::int32_t>(buffer.size()));
}

void Win32InputFieldSystem::ImmNotifyIME(void* context, std::int32_t action, std::int32_t index, std::int32_t value) {
    Win32Wrap::ImmNotifyIME(Context(context), action, index, value);
}

void Win32InputFieldSystem::ImmSetCompositionWindow(void* context, std::int32_t x, std::int32_t y) {
    COMPOSITIONFORM form{};
    // CFS_POINT places the composition window at x, y in the window's client coordinates.
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos = {x, y};
    Win32Wrap::ImmSetCompositionWindow(Context(context), form);
}

void Win32InputFieldSystem::ImmSetCandidateWindow(void* context, std::int32_t x, std::int32_t y,
                                                  const Edges& exclude) {
    CANDIDATEFORM form{};
    // Index 0 is the first candidate list; CFS_CANDIDATEPOS places it at x, y.
    form.dwIndex = 0;
    form.dwStyle = CFS_CANDIDATEPOS;
    form.ptCurrentPos = {x, y};
    form.rcArea = {exclude.left, exclude.top, exclude.right, exclude.bottom};
    Win32Wrap::ImmSetCandidateWindow(Context(context), form);
}

bool Win32InputFieldSystem::SubmitAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    // Used for the caret blink: false means the task was dropped and will never run.
    return ThreadPool::SubmitAfter(delay, std::move(task));
}

void Win32InputFieldSystem::PostRedraw(void* window) {
    // Posted, not sent, so a pool thread can ask for a repaint without waiting; the window's own
    // thread paints when it reads the message.
    Win32Wrap::PostMessage(Window(window), BaseWindow::WM_APP_REDRAW, 0, 0);
}

} // namespace TavlenLauncher
