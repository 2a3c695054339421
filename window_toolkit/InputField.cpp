#include "InputField.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "EventSystem.h"
#include "FloatConvert.h"
#include "RectangleArea.h"

namespace TavlenLauncher {

namespace {

std::int32_t Saturate(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

IntRect AreaRect(const InputField& field) {
    const RectangleArea* area = field.Area();
    return area != nullptr ? area->Rect() : IntRect{};
}

bool IsHighSurrogate(wchar_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A logical value in physical pixels: the product in single precision, rounded
// half to even, saturated.
std::int32_t Physical(std::int64_t logical, float scale) {
    return FloatConvert::RoundToInt32(static_cast<float>(logical) * scale);
}

} // namespace

void InputField::BlinkCancellation::Cancel() {
    std::lock_guard guard(lock);
    cancelled = true;
}

InputField::InputField() : tools(CreateDrawingTools()), system(&PlatformSystem()) {
    textBuffer.reserve(16);
}

InputField::~InputField() {
    // Before the input context goes with the field: the blink reads it.
    StopBlink();
}

void InputField::SetText(std::wstring_view text) {
    textBuffer.assign(text);
    caret = 0;
    selectionAnchor = -1;
    selectionEnd = -1;
    scrollOffset = 0;
}

// ---------------------------------------------------------------- characters

std::int32_t InputField::PreviousCharacter(std::int32_t index) const {
    index = std::clamp(index, 0, Length());
    if (index == 0) {
        return 0;
    }
    std::int32_t start = index - 1;
    if (start > 0 && IsLowSurrogate(textBuffer[static_cast<std::size_t>(start)]) &&
        IsHighSurrogate(textBuffer[static_cast<std::size_t>(start - 1)])) {
        --start;
    }
    return start;
}

std::int32_t InputField::NextCharacter(std::int32_t index) const {
    index = std::clamp(index, 0, Length());
    if (index == Length()) {
        return index;
    }
    std::int32_t end = index + 1;
    if (end < Length() && IsHighSurrogate(textBuffer[static_cast<std::size_t>(index)]) &&
        IsLowSurrogate(textBuffer[static_cast<std::size_t>(end)])) {
        ++end;
    }
    return end;
}

// ---------------------------------------------------------------- selection

bool InputField::HasSelection() const {
    return selectionAnchor != -1 && selectionEnd != -1 && selectionAnchor != selectionEnd;
}

void InputField::DropSelection() {
    selectionAnchor = -1;
    selectionEnd = -1;
}

void InputField::DeleteSelection() {
    if (!HasSelection()) {
        return;
    }
    const std::int32_t start = std::clamp(std::min(selectionAnchor, selectionEnd), 0, Length());
    const std::int32_t end = std::clamp(std::max(selectionAnchor, selectionEnd), 0, Length());
    textBuffer.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    caret = start;
    DropSelection();
}

std::wstring InputField::GetSelectedText() const {
    if (!HasSelection()) {
        return {};
    }
    const std::int32_t start = std::clamp(std::min(selectionAnchor, selectionEnd), 0, Length());
    const std::int32_t end = std::clamp(std::max(selectionAnchor, selectionEnd), 0, Length());
    return textBuffer.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

void InputField::ExtendSelection(std::int32_t oldCaret) {
    // The anchor is taken afresh whenever nothing is selected. A press, or an edit
    // after it, leaves anchor and end equal at a place the caret has since left;
    // extending from there would select text the user never went over.
    if (!HasSelection()) {
        selectionAnchor = oldCaret;
    }
    selectionEnd = caret;
}

// ---------------------------------------------------------------- editing

void InputField::InsertAtCaret(std::wstring_view text) {
    caret = std::clamp(caret, 0, Length());
    textBuffer.insert(static_cast<std::size_t>(caret), text);
    caret = Saturate(static_cast<std::int64_t>(caret) + static_cast<std::int64_t>(text.size()));
}

void InputField::TextChanged() {
    // Whatever selection an edit leaves behind is empty (an edit replaces a real
    // one), and its ends may now lie beyond the text: forget them.
    DropSelection();
    if (onTextChanged) {
        const std::wstring text = textBuffer;
        onTextChanged(text);
    }
}

void InputField::OnDelete() {
    if (HasSelection()) {
        DeleteSelection();
    } else {
        // A character beyond the plane goes whole: half of it left behind would
        // be no character at all.
        const std::int32_t end = std::clamp(caret, 0, Length());
        caret = PreviousCharacter(end);
        textBuffer.erase(static_cast<std::size_t>(caret), static_cast<std::size_t>(end - caret));
    }
    TextChanged();
}

void InputField::PasteAtCaret(EventSystem& es) {
    std::wstring pasted;
    if (!system->PasteFromClipboard(es.WindowHandle(), pasted)) {
        return;
    }
    DeleteSelection();
    InsertAtCaret(pasted);
    TextChanged();
}

bool InputField::CutSelection(EventSystem& es) {
    // Only what is safely on the clipboard leaves the text: a clipboard that
    // cannot be had (another program holds it open) must not cost the user it.
    if (!system->CopyToClipboard(es.WindowHandle(), GetSelectedText())) {
        return false;
    }
    DeleteSelection();
    TextChanged();
    return true;
}

void InputField::Tail(EventSystem& es) {
    const std::unique_ptr<ITextMeasurer> measurer = WindowMeasurer(es);
    UpdateTextWidth(*measurer);
    EnsureCaretVisible(*measurer);
    es.dirty = true;
}

std::unique_ptr<ITextMeasurer> InputField::WindowMeasurer(EventSystem& es) const {
    return system->CreateMeasurer(es, *this);
}

bool InputField::OnKeyDown(EventSystem& es, int vk) {
    const bool shift = system->IsKeyDown(VkShift);
    const bool control = system->IsKeyDown(VkControl);
    bool handled = false;
    const std::int32_t oldCaret = caret;
    switch (vk) {
    case VkBack:
        OnDelete();
        break;
    case VkDelete:
        if (HasSelection()) {
            DeleteSelection();
        } else {
            caret = std::clamp(caret, 0, Length());
            textBuffer.erase(static_cast<std::size_t>(caret), static_cast<std::size_t>(NextCharacter(caret) - caret));
        }
        TextChanged();
        break;
    case VkEnd:
    case VkHome:
        caret = vk == VkEnd ? Length() : 0;
        if (shift) {
            ExtendSelection(oldCaret);
        } else {
            DropSelection();
        }
        break;
    case VkLeft:
        if (shift) {
            caret = PreviousCharacter(caret);
            ExtendSelection(oldCaret);
        } else if (HasSelection()) {
            caret = std::min(selectionAnchor, selectionEnd);
            DropSelection();
        } else {
            caret = PreviousCharacter(caret);
        }
        break;
    case VkRight:
        if (shift) {
            caret = NextCharacter(caret);
            ExtendSelection(oldCaret);
        } else if (HasSelection()) {
            caret = std::max(selectionAnchor, selectionEnd);
            DropSelection();
        } else {
            caret = NextCharacter(caret);
        }
        break;
    case 'A':
        if (control) {
            selectionAnchor = 0;
            selectionEnd = Length();
            handled = true;
        }
        break;
    case 'C':
        if (control) {
            // Without a selection nothing happens at all, not even a repaint.
            if (!HasSelection()) {
                return false;
            }
            system->CopyToClipboard(es.WindowHandle(), GetSelectedText());
            es.dirty = true;
            return true;
        }
        break;
    case 'V':
        if (control) {
            PasteAtCaret(es);
            handled = true;
        }
        break;
    case 'X':
        if (control) {
            if (!HasSelection()) {
                return false;
            }
            CutSelection(es);
            handled = true;
        }
        break;
    default:
        break;
    }
    Tail(es);
    return handled;
}

void InputField::OnChar(EventSystem& es, int c) {
    // Codes below 32 (Backspace, Tab, Enter, the Ctrl+letter codes) are not text,
    // nor is 127, which Ctrl+Backspace gives after its Backspace has deleted: an
    // invisible character that would end up in a folder's name.
    if (c >= 32 && c != 127) {
        DeleteSelection();
        const wchar_t unit = static_cast<wchar_t>(static_cast<std::uint16_t>(c));
        InsertAtCaret(std::wstring_view(&unit, 1));
        TextChanged();
    }
    es.dirty = true;
}

// ---------------------------------------------------------------- mouse

void InputField::OnPointDown(EventSystem& es, int x, int) {
    if (!composition.empty() && imeContext) {
        // The press commits the pending composition as typed text. The input
        // method is told to drop its own copy, so it never delivers the same
        // string again as a result; telling it may end the composition at once,
        // which empties ours, so the string is taken first.
        const std::wstring committed = composition;
        system->ImmNotifyIME(imeContext.get(), NiCompositionStr, CpsCancel, 0);
        composition.clear();
        InsertAtCaret(committed);
        TextChanged();
    }
    const IntRect rect = AreaRect(*this);
    const std::unique_ptr<ITextMeasurer> measurer = WindowMeasurer(es);
    caret = GetCaretPosFromPoint(*measurer, Saturate(static_cast<std::int64_t>(x) - rect.X + scrollOffset));
    selectionAnchor = caret;
    selectionEnd = caret;
    mouseSelecting = true;
    es.dirty = true;
}

void InputField::OnPointUp(EventSystem&, bool) {
    mouseSelecting = false;
}

void InputField::OnMouseEnter(EventSystem&) {}

void InputField::OnMouseExit(EventSystem&) {}

void InputField::OnMouseMove(EventSystem& es, int x, int) {
    if (!mouseSelecting) {
        return;
    }
    const IntRect rect = AreaRect(*this);
    const std::unique_ptr<ITextMeasurer> measurer = WindowMeasurer(es);
    if (x < rect.X && scrollOffset > 0) {
        scrollOffset = std::max(0, scrollOffset - DragScrollStep);
    } else if (static_cast<std::int64_t>(x) > static_cast<std::int64_t>(rect.X) + rect.Width) {
        UpdateTextWidth(*measurer);
        const std::int64_t limit = static_cast<std::int64_t>(textWidth) - rect.Width + ScrollMargin;
        if (scrollOffset < limit) {
            scrollOffset = Saturate(std::min<std::int64_t>(static_cast<std::int64_t>(scrollOffset) + DragScrollStep, limit));
        }
    }
    selectionEnd = GetCaretPosFromPoint(*measurer, Saturate(static_cast<std::int64_t>(x) - rect.X + scrollOffset));
    es.dirty = true;
}

// ---------------------------------------------------------------- measuring

int InputField::GetStrWidth(ITextMeasurer& m, std::wstring_view s, int start, int end) {
    if (s.empty() || start >= end) {
        return 0;
    }
    const std::int64_t length = static_cast<std::int64_t>(s.size());
    const std::int64_t n = std::min(length - start, static_cast<std::int64_t>(end) - start);
    if (n <= 0) {
        return 0;
    }
    const std::int64_t last = start + n - 1; // never beyond the string's last index
    std::int64_t sum = 0;
    for (std::int64_t i = std::max<std::int64_t>(start, 0); i <= last; ++i) {
        ITextMeasurer::CharWidths widths;
        if (m.GetCharWidths(s[static_cast<std::size_t>(i)], widths)) {
            sum += static_cast<std::int64_t>(widths.a) + widths.b;
            if (i != last) {
                sum += widths.c;
            }
        }
    }
    return FloatConvert::RoundToInt32(static_cast<float>(sum) / m.Scale());
}

int InputField::GetTextWidth(ITextMeasurer& m, int index) const {
    if (index < 0) {
        index = caret;
    }
    return Saturate(static_cast<std::int64_t>(GetStrWidth(m, textBuffer, 0, index)) - scrollOffset);
}

void InputField::UpdateTextWidth(ITextMeasurer& m) {
    const std::size_t at = static_cast<std::size_t>(std::clamp(caret, 0, Length()));
    std::wstring shown;
    shown.reserve(textBuffer.size() + composition.size());
    shown.append(textBuffer, 0, at).append(composition).append(textBuffer, at);
    textWidth = GetStrWidth(m, shown, 0, static_cast<int>(std::min<std::size_t>(shown.size(), INT32_MAX)));
}

int InputField::CalculateAbsoluteCaretPos(ITextMeasurer& m) const {
    const std::size_t at = static_cast<std::size_t>(std::clamp(caret, 0, Length()));
    std::wstring before = textBuffer.substr(0, at);
    before += composition;
    return GetStrWidth(m, before, 0, static_cast<int>(std::min<std::size_t>(before.size(), INT32_MAX)));
}

int InputField::GetCaretPosFromPoint(ITextMeasurer& m, int x) const {
    // The caret goes between characters, never between the halves of one beyond
    // the plane. Each prefix ending at such a place is measured as GetStrWidth
    // measures it (full advances, the last unit without its trailing space),
    // built up in one pass: measuring every prefix anew would cost the square
    // of the length on each click and drag move, which a long pasted text
    // turns into a hang.
    const float scale = m.Scale();
    const std::int32_t length = Length();
    std::int64_t fullAdvances = 0; // of the units before the character
    std::int64_t previous = 0;     // the width of the prefix before it
    for (std::int32_t start = 0; start < length;) {
        const std::int32_t end = NextCharacter(start);
        std::int64_t ink = 0;
        std::int64_t advances = fullAdvances;
        for (std::int32_t i = start; i < end; ++i) {
            ITextMeasurer::CharWidths widths;
            if (m.GetCharWidths(textBuffer[static_cast<std::size_t>(i)], widths)) {
                ink = advances + widths.a + widths.b;
                advances += static_cast<std::int64_t>(widths.a) + widths.b + widths.c;
            } else {
                ink = advances;
            }
        }
        const std::int64_t width = FloatConvert::RoundToInt32(static_cast<float>(ink) / scale);
        if (x <= width) {
            const std::int64_t middle = (previous + width) / 2;
            return middle <= x ? end : start;
        }
        fullAdvances = advances;
        previous = width;
        start = end;
    }
    return length;
}

void InputField::EnsureCaretVisible(ITextMeasurer& m) {
    const std::int64_t width = AreaRect(*this).Width;
    const std::int64_t absolute = CalculateAbsoluteCaretPos(m);
    const std::int64_t relative = absolute - scrollOffset;
    std::int64_t offset = scrollOffset;
    if (relative < ScrollMargin) {
        offset = std::max<std::int64_t>(0, absolute - ScrollMargin);
    } else if (relative > width - ScrollMargin) {
        offset = absolute - (width - ScrollMargin);
        const std::int64_t limit = static_cast<std::int64_t>(textWidth) - width + ScrollMargin;
        if (limit > 0 && offset > limit) {
            offset = limit;
        }
    }
    // The end of the text in view with room to spare: show as much text as fits.
    if (textWidth - offset <= width - ScrollMargin) {
        offset = std::max<std::int64_t>(0, textWidth + ScrollMargin - width);
    }
    scrollOffset = Saturate(offset);
}

// ---------------------------------------------------------------- context menu

void InputField::ShowContextMenu(EventSystem& es, int screenX, int screenY) {
    const bool selection = HasSelection();
    const bool hasText = !textBuffer.empty();
    const bool canPaste = system->IsUnicodeTextAvailable();
    const IInputFieldSystem::MenuItem items[] = {
        {MenuSelectAll, L"全选\tCtrl+A", hasText},
        {0, L"", false},
        {MenuCut, L"剪切\tCtrl+X", selection},
        {MenuCopy, L"复制\tCtrl+C", selection},
        {MenuPaste, L"粘贴\tCtrl+V", canPaste},
        {0, L"", false},
        {MenuClear, L"清除", hasText},
    };
    const int command = system->TrackPopupMenu(es.WindowHandle(), items, screenX, screenY);
    switch (command) {
    case -1:
        return; // no menu could be made
    case MenuSelectAll:
        selectionAnchor = 0;
        selectionEnd = Length();
        Tail(es);
        break;
    case MenuCut:
        if (HasSelection()) {
            CutSelection(es);
        }
        Tail(es);
        break;
    case MenuCopy:
        if (HasSelection()) {
            system->CopyToClipboard(es.WindowHandle(), GetSelectedText());
        }
        es.dirty = true;
        break;
    case MenuPaste:
        PasteAtCaret(es);
        Tail(es);
        break;
    case MenuClear: {
        textBuffer.clear();
        caret = 0;
        scrollOffset = 0;
        TextChanged();
        const std::unique_ptr<ITextMeasurer> measurer = WindowMeasurer(es);
        UpdateTextWidth(*measurer);
        es.dirty = true;
        break;
    }
    default:
        es.dirty = true; // dismissed
        break;
    }
}

// ---------------------------------------------------------------- focus, input method, caret blink

void InputField::StopBlink() {
    if (blinkCancel) {
        blinkCancel->Cancel();
        blinkCancel.reset();
    }
}

void InputField::OnFocus(EventSystem& es, bool focused) {
    // Cancelled first: after this no blink step reads the context or writes the caret.
    StopBlink();
    if (focused) {
        imeContext.reset();
        void* window = es.WindowHandle();
        imeContext = InputContext(system->ImmGetContext(window), InputContextRelease{system, window});
        if (imeContext) {
            system->ImmSetOpenStatus(imeContext.get(), true);
        }
        caretVisible = true;
        blinkCancel = std::make_shared<BlinkCancellation>(*this, es);
        system->SubmitAfter(BlinkInterval, [token = blinkCancel] { BlinkCaret(token); });
    } else {
        DropSelection();
        imeContext.reset();
        // A pending composition is dropped, not inserted; the input method is not told.
        composition.clear();
        caretVisible = false;
    }
    es.dirty = true;
}

void InputField::BlinkCaret(const std::shared_ptr<BlinkCancellation>& token) {
    IInputFieldSystem* blinkSystem = nullptr;
    {
        std::lock_guard guard(token->lock);
        if (token->cancelled || token->field->imeContext == nullptr) {
            return;
        }
        InputField& field = *token->field;
        field.caretVisible = !field.caretVisible;
        token->es->dirty = true;
        blinkSystem = field.system;
        blinkSystem->PostRedraw(token->es->WindowHandle());
    }
    if (!blinkSystem->SubmitAfter(BlinkInterval, [token] { BlinkCaret(token); })) {
        // The pool refused the next step: leave the caret shown rather than hidden.
        std::lock_guard guard(token->lock);
        if (!token->cancelled) {
            token->field->caretVisible = true;
            token->es->dirty = true;
            blinkSystem->PostRedraw(token->es->WindowHandle());
        }
    }
}

std::wstring InputField::ReadCompositionString(std::int32_t index) {
    const std::int32_t size = system->ImmGetCompositionStringW(imeContext.get(), index, {});
    if (size <= 0) {
        return {};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    const std::int32_t read = system->ImmGetCompositionStringW(imeContext.get(), index, bytes);
    if (read <= 0) {
        return {};
    }
    const std::size_t units = static_cast<std::size_t>(std::min(read, size)) / 2;
    std::wstring text(units, L'\0');
    for (std::size_t i = 0; i < units; ++i) {
        text[i] = static_cast<wchar_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return text;
}

bool InputField::ImeComposition(EventSystem& es, std::intptr_t lParam) {
    if (!imeContext) {
        return false;
    }
    const auto flags = static_cast<std::int32_t>(lParam);
    if ((flags & GcsCompStr) != 0) {
        composition = ReadCompositionString(GcsCompStr);
    }
    if ((flags & GcsResultStr) != 0) {
        const std::wstring result = ReadCompositionString(GcsResultStr);
        if (!result.empty()) {
            DeleteSelection();
            InsertAtCaret(result);
            composition.clear();
            TextChanged();
        }
    }
    SetImeWindowPosition(es);
    es.dirty = true;
    return true;
}

void InputField::SetImeWindowPosition(EventSystem& es) {
    if (!imeContext) {
        return;
    }
    const float scale = es.DpiScale();
    const IntRect rect = AreaRect(*this);
    const std::unique_ptr<ITextMeasurer> measurer = WindowMeasurer(es);
    const std::int64_t caretX = GetTextWidth(*measurer, caret);
    const std::int64_t left = rect.X;
    const std::int64_t top = rect.Y;
    const std::int64_t bottom = top + rect.Height;
    system->ImmSetCompositionWindow(imeContext.get(), Physical(left + caretX, scale), Physical(bottom, scale));
    const IInputFieldSystem::Edges exclude{Physical(left, scale), Physical(top, scale),
                                           Physical(left + rect.Width, scale), Physical(bottom + 1, scale)};
    system->ImmSetCandidateWindow(imeContext.get(), Physical(left, scale), Physical(bottom, scale), exclude);
}

} // namespace TavlenLauncher
