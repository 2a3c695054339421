#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "Graphic.h"
#include "IInputFieldSystem.h"
#include "IPoniterMove.h"
#include "ITextInputTarget.h"
#include "ITextMeasurer.h"

namespace Gdiplus {
class GpFont;
}

namespace TavlenLauncher {

// Gives an input-method context back, through the system it came from, to the
// window it was taken from.
struct InputContextRelease {
    IInputFieldSystem* system = nullptr;
    void* window = nullptr;
    void operator()(void* context) const { system->ImmReleaseContext(window, context); }
};

// The toolkit's single-line text field: a text, a caret, a selection and a
// horizontal scroll offset; keys, characters, mouse selection with auto-scroll,
// a context menu, the clipboard and the input method's composition. Every edit
// is reported through onTextChanged. Positions are indices in UTF-16 code units,
// widths and coordinates logical pixels.
//
// The editing model lives here and is portable; measuring goes through an
// ITextMeasurer, and every call into the system (keys, clipboard, menu, input
// method, timer) through `system`. Drawing and the look are the Windows half's.
// Everything but the caret blink runs on the UI thread.
class InputField : public Graphic, public IPoniterMove, public ITextInputTarget {
public:
    // Virtual-key codes of the keys the field handles.
    static constexpr int VkBack = 0x08;
    static constexpr int VkShift = 0x10;
    static constexpr int VkControl = 0x11;
    static constexpr int VkEnd = 0x23;
    static constexpr int VkHome = 0x24;
    static constexpr int VkLeft = 0x25;
    static constexpr int VkRight = 0x27;
    static constexpr int VkDelete = 0x2E;

    // Context-menu commands.
    static constexpr int MenuSelectAll = 1;
    static constexpr int MenuCut = 2;
    static constexpr int MenuCopy = 3;
    static constexpr int MenuPaste = 4;
    static constexpr int MenuClear = 5;

    // Input-method constants the field uses.
    static constexpr std::int32_t GcsCompStr = 0x8;
    static constexpr std::int32_t GcsResultStr = 0x800;
    static constexpr std::int32_t NiCompositionStr = 0x15;
    static constexpr std::int32_t CpsCancel = 0x4;

    // Keeps the caret in view with this much room at either edge.
    static constexpr int ScrollMargin = 20;
    // Drag auto-scroll per pointer move.
    static constexpr int DragScrollStep = 10;
    static constexpr std::chrono::milliseconds BlinkInterval{500};

    // The drawing library's objects the field draws with (the text brush, which
    // follows the matrices, and the fixed selection and composition brushes and
    // the line pen); only the Windows half makes and uses them.
    struct DrawingTools;
    struct DrawingToolsDeleter {
        void operator()(DrawingTools* tools) const;
    };

    // Shared by the field and its blink task. Cancelling takes the lock that every
    // blink step holds, so once Cancel returns no step touches the field again:
    // the field may then lose focus or be destroyed.
    class BlinkCancellation {
    public:
        BlinkCancellation(InputField& field, EventSystem& es) : field(&field), es(&es) {}
        void Cancel();

    private:
        friend class InputField;
        std::mutex lock;
        bool cancelled = false;
        InputField* field;
        EventSystem* es;
    };

    InputField();
    InputField(const InputField&) = delete;
    InputField& operator=(const InputField&) = delete;
    ~InputField() override;

    // Fields the owner reads and writes.

    // Typeface and size; not owned (fonts belong to the font cache). Unset, the
    // field draws and measures in the system's default GUI font.
    Gdiplus::GpFont* font = nullptr;
    std::unique_ptr<DrawingTools, DrawingToolsDeleter> tools;
    std::wstring textBuffer;
    // The input method's composition, shown at the caret, not part of the text.
    std::wstring composition;
    std::shared_ptr<BlinkCancellation> blinkCancel;
    // Runs on the UI thread with the whole text after every edit.
    std::function<void(const std::wstring& text)> onTextChanged;
    using InputContext = std::unique_ptr<void, InputContextRelease>;
    // The window's input-method context while the field has focus (an opaque
    // HIMC), given back when focus goes, or with the field.
    InputContext imeContext;
    std::int32_t caret = 0;
    std::int32_t selectionAnchor = -1;
    std::int32_t selectionEnd = -1;
    std::int32_t scrollOffset = 0;
    // Width of the text with the composition inserted at the caret, as last measured.
    std::int32_t textWidth = 0;
    // Written by the blink task on a pool thread, read while drawing.
    std::atomic<bool> caretVisible{false};
    bool mouseSelecting = false;

    // The system the field works with: the platform's own unless a test hands in
    // another. Not owned; it outlives the field.
    IInputFieldSystem* system;

    // The owner's replacement of the whole text (the installer proposing a path):
    // caret 0, no selection, no scroll; no callback and no measuring. UI thread
    // only: a pool task hands it over with its window's AddLoom.
    void SetText(std::wstring_view text);

    // Graphic
    void MatrixInvalid() override;
    void Draw(Graphics& g) override;

    // IFocusable, IPointerClick, IPoniterMove
    bool TabStop() const override { return true; }
    void OnPointDown(EventSystem& es, int x, int y) override;
    void OnPointUp(EventSystem& es, bool inside) override;
    void OnMouseEnter(EventSystem& es) override;
    void OnMouseExit(EventSystem& es) override;
    void OnMouseMove(EventSystem& es, int x, int y) override;
    void OnChar(EventSystem& es, int c) override;
    void OnFocus(EventSystem& es, bool focused) override;
    bool OnKeyDown(EventSystem& es, int vk) override;

    // ITextInputTarget
    void ClearComposition() override { composition.clear(); }
    bool ImeComposition(EventSystem& es, std::intptr_t lParam) override;
    void SetImeWindowPosition(EventSystem& es) override;
    void ShowContextMenu(EventSystem& es, int screenX, int screenY) override;

    // Editing. A character beyond the plane (two UTF-16 units) is one
    // character to the caret, the keys that delete and the pointer.
    bool HasSelection() const;
    void DeleteSelection();
    std::wstring GetSelectedText() const;
    // The Backspace action.
    void OnDelete();

    // Measuring. x in GetCaretPosFromPoint is measured from the start of the text.
    int GetCaretPosFromPoint(ITextMeasurer& m, int x) const;
    void EnsureCaretVisible(ITextMeasurer& m);
    // Width of s[start, end): every character's full advance but the last one's
    // trailing space.
    static int GetStrWidth(ITextMeasurer& m, std::wstring_view s, int start, int end);
    // Width of the text's first index characters minus the scroll; index < 0 means the caret.
    int GetTextWidth(ITextMeasurer& m, int index) const;
    void UpdateTextWidth(ITextMeasurer& m);
    // The caret's x from the start of the text, the composition included.
    int CalculateAbsoluteCaretPos(ITextMeasurer& m) const;

    // The blink task's step: toggles the caret and asks for a repaint, then
    // schedules the next step, until the token is cancelled or the input
    // context is gone. Runs on a pool thread.
    static void BlinkCaret(const std::shared_ptr<BlinkCancellation>& token);

private:
    // The platform's own system; Windows or a do-nothing one elsewhere.
    static IInputFieldSystem& PlatformSystem();
    static std::unique_ptr<DrawingTools, DrawingToolsDeleter> CreateDrawingTools();

    // What every key row ends with: remeasure, keep the caret in view, dirty.
    void Tail(EventSystem& es);
    std::unique_ptr<ITextMeasurer> WindowMeasurer(EventSystem& es) const;
    void InsertAtCaret(std::wstring_view text);
    void TextChanged();
    // Shift with Home, End, Left or Right: the caret moves and the selection follows it.
    void ExtendSelection(std::int32_t oldCaret);
    void DropSelection();
    void PasteAtCaret(EventSystem& es);
    bool CutSelection(EventSystem& es);
    void StopBlink();
    std::wstring ReadCompositionString(std::int32_t index);
    // Where the character before or after index starts or ends: one unit away,
    // or two over both halves of a character beyond the plane.
    std::int32_t PreviousCharacter(std::int32_t index) const;
    std::int32_t NextCharacter(std::int32_t index) const;
    std::int32_t Length() const { return static_cast<std::int32_t>(textBuffer.size()); }
};

} // namespace TavlenLauncher
