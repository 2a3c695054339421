// The text field's look on Windows: its brushes and pen, the text colour from the
// matrices, and drawing onto the back buffer. Text goes out through GDI one
// character at a time in a font made for the physical DPI; the selection, the
// composition's underline and the caret through the drawing library in logical
// pixels.
#include "InputField.h"

#include <algorithm>
#include <array>

#include "ColorMatrixHelper.h"
#include "FloatConvert.h"
#include "GdiTextMeasurer.h"
#include "Graphics.h"
#include "RectangleArea.h"
#include "Text.h"
#include "Win32InputFieldSystem.h"
#include "Win32Wrap.h"

namespace TavlenLauncher {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

using UniqueRegion = UniqueHRgn;

constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kOpaqueBlue = 0xFF0000FF;

UniqueGpSolidFill SolidBrush(ARGB colour) {
    GpSolidFill* brush = nullptr;
    ThrowIfFailed(GdipCreateSolidFill(colour, &brush));
    return UniqueGpSolidFill(brush);
}

std::int32_t Physical(std::int64_t logical, float scale) {
    return FloatConvert::RoundToInt32(static_cast<float>(logical) * scale);
}

COLORREF TextColour(GpSolidFill* brush) {
    ARGB colour = 0xFF000000; // black without a brush
    if (brush != nullptr) {
        GdipGetSolidFillColor(brush, &colour);
    }
    return RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

// The back buffer's device context for the scope's length. No drawing-library
// call may touch the context in between.
class BufferDc {
public:
    explicit BufferDc(Graphics& g) : graphics(g.Get()) {
        if (GdipGetDC(graphics, &dc) != Ok) {
            dc = nullptr;
        }
    }
    BufferDc(const BufferDc&) = delete;
    BufferDc& operator=(const BufferDc&) = delete;
    ~BufferDc() {
        if (dc != nullptr) {
            GdipReleaseDC(graphics, dc);
        }
    }
    HDC Get() const { return dc; }

private:
    GpGraphics* graphics;
    HDC dc = nullptr;
};

// SaveDC now, RestoreDC at the end of the scope (also when drawing throws).
class SavedDcState {
public:
    explicit SavedDcState(HDC dc) : dc(dc), saved(Win32Wrap::SaveDC(dc)) {}
    SavedDcState(const SavedDcState&) = delete;
    SavedDcState& operator=(const SavedDcState&) = delete;
    ~SavedDcState() {
        if (saved != 0) {
            Win32Wrap::RestoreDC(dc, saved);
        }
    }

private:
    HDC dc;
    int saved;
};

// The drawing context clipped to a rectangle for the scope's length, then unclipped.
class ClipScope {
public:
    ClipScope(GpGraphics* graphics, const IntRect& rect) : graphics(graphics) {
        ThrowIfFailed(GdipSetClipRectI(graphics, rect.X, rect.Y, rect.Width, rect.Height, CombineModeReplace));
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;
    ~ClipScope() { GdipResetClip(graphics); }

private:
    GpGraphics* graphics;
};

// s[start, end) from the pen at logical (x, y), one character at a time: each
// character with widths is drawn and advances the pen by its full advance; one
// without is neither drawn nor advanced over. Characters whose ink lies wholly
// outside the clip are only advanced over: the clip would discard them anyway.
void DrawCharacterByCharacter(HDC dc, GdiTextMeasurer& measurer, std::wstring_view s, std::int64_t start,
                              std::int64_t end, COLORREF colour, std::int64_t x, std::int64_t y, std::int32_t clipLeft,
                              std::int32_t clipRight) {
    if (s.empty() || start >= end || start >= static_cast<std::int64_t>(s.size())) {
        return;
    }
    const float scale = measurer.Scale();
    std::int64_t penX = Physical(x, scale);
    const std::int32_t penY = Physical(y, scale);
    Win32Wrap::SetTextColor(dc, colour);
    const std::int64_t last = std::min<std::int64_t>(end, static_cast<std::int64_t>(s.size()));
    for (std::int64_t i = std::max<std::int64_t>(start, 0); i < last; ++i) {
        const wchar_t ch = s[static_cast<std::size_t>(i)];
        ITextMeasurer::CharWidths widths;
        if (!measurer.GetCharWidths(ch, widths)) {
            continue;
        }
        // Room for antialiasing and overhang beyond the ink box.
        const std::int64_t margin = std::max<std::int64_t>(widths.b, 8);
        const std::int64_t inkLeft = penX + widths.a;
        const std::int64_t inkRight = inkLeft + widths.b;
        if (inkRight + margin > clipLeft && inkLeft - margin < clipRight) {
            Win32Wrap::TextOutW(dc, static_cast<std::int32_t>(penX), penY, std::wstring(1, ch), 1);
        }
        penX += static_cast<std::int64_t>(widths.a) + widths.b + widths.c;
    }
}

} // namespace

struct InputField::DrawingTools {
    UniqueGpSolidFill textBrush = SolidBrush(kWhite);
    const UniqueGpSolidFill selectionBrush = SolidBrush(kOpaqueBlue);
    const UniqueGpSolidFill compositionBrush = SolidBrush(kWhite);
    const UniqueGpPen linePen = [] {
        GpPen* pen = nullptr;
        ThrowIfFailed(GdipCreatePen1(kWhite, 1.0f, UnitWorld, &pen));
        return UniqueGpPen(pen);
    }();
};

void InputField::DrawingToolsDeleter::operator()(DrawingTools* drawingTools) const {
    delete drawingTools;
}

std::unique_ptr<InputField::DrawingTools, InputField::DrawingToolsDeleter> InputField::CreateDrawingTools() {
    return std::unique_ptr<DrawingTools, DrawingToolsDeleter>(new DrawingTools);
}

IInputFieldSystem& InputField::PlatformSystem() {
    // Never destroyed: a window still alive at exit releases its field's input
    // context through it after other statics are gone.
    static auto& system = *new Win32InputFieldSystem;
    return system;
}

void InputField::MatrixInvalid() {
    // Only the text follows the matrices; selection, composition, underline and caret keep their colours.
    const std::array<ColorMatrix, 2> matrices{controlMatrix, colorMatrix};
    const Color colour = ColorMatrixHelper::ApplyColorMatrixDirectly(Color::FromArgb(kWhite), matrices);
    ThrowIfFailed(GdipSetSolidFillColor(tools->textBrush.get(), colour.ToArgb()));
}

void InputField::Draw(Graphics& g) {
    const RectangleArea* area = Area();
    const IntRect rect = area != nullptr ? area->Rect() : IntRect{};
    const std::int64_t left = rect.X;
    const std::int64_t top = rect.Y;
    GpFont* drawFont = font != nullptr ? font : Text::DefaultFont();
    GdiTextMeasurer measurer(&g, drawFont);
    const float scale = measurer.Scale();
    GpGraphics* graphics = g.Get();

    if (HasSelection()) {
        std::int32_t x1 = GetTextWidth(measurer, std::min(selectionAnchor, selectionEnd));
        std::int32_t x2 = GetTextWidth(measurer, std::max(selectionAnchor, selectionEnd));
        if (x1 < rect.Width && x2 > 0) {
            x1 = std::max(x1, 0);
            x2 = std::min(x2, rect.Width);
            ThrowIfFailed(GdipFillRectangleI(graphics, tools->selectionBrush.get(), rect.X + x1, rect.Y, x2 - x1,
                                             rect.Height));
        }
    }

    const ClipScope clipped(graphics, rect);
    const std::int32_t caretX = GetTextWidth(measurer, caret);
    const std::int32_t compositionWidth = GetStrWidth(measurer, composition, 0, static_cast<int>(composition.size()));
    {
        // Every text run in one visit to the device context: the drawing library
        // copies the frame into it and back at each visit.
        const BufferDc buffer(g);
        const HDC dc = buffer.Get();
        if (dc != nullptr) {
            const std::int32_t clipLeft = Physical(left, scale);
            const std::int32_t clipRight = Physical(left + rect.Width, scale);
            const UniqueRegion clip(Win32Wrap::CreateRectRgn(clipLeft, Physical(top, scale), clipRight,
                                                             Physical(top + rect.Height, scale)));
            const SavedDcState saved(dc); // restored before the region and the font are deleted
            Win32Wrap::SelectClipRgn(dc, clip.get());
            Win32Wrap::SelectObject(dc, measurer.Font());
            Win32Wrap::SetBkMode(dc, TRANSPARENT);
            const COLORREF textColour = TextColour(tools->textBrush.get());
            const std::int64_t length = static_cast<std::int64_t>(textBuffer.size());
            const std::int64_t at = std::clamp<std::int64_t>(caret, 0, length);
            if (!composition.empty()) {
                DrawCharacterByCharacter(dc, measurer, textBuffer, 0, at, textColour, left - scrollOffset, top,
                                         clipLeft, clipRight);
                DrawCharacterByCharacter(dc, measurer, composition, 0, static_cast<std::int64_t>(composition.size()),
                                         TextColour(tools->compositionBrush.get()), left + caretX, top, clipLeft,
                                         clipRight);
                DrawCharacterByCharacter(dc, measurer, textBuffer, at, length, textColour,
                                         left + caretX + compositionWidth, top, clipLeft, clipRight);
            } else {
                DrawCharacterByCharacter(dc, measurer, textBuffer, 0, length, textColour, left - scrollOffset, top,
                                         clipLeft, clipRight);
            }
        }
    }
    if (!composition.empty()) {
        // The underline on the field's bottom edge, as wide as the composition: on
        // its last row, since the row below the field lies outside its clip.
        const auto underlineY = static_cast<REAL>(top + rect.Height - 1);
        ThrowIfFailed(GdipDrawLine(graphics, tools->linePen.get(), static_cast<REAL>(left + caretX), underlineY,
                                   static_cast<REAL>(left + caretX + compositionWidth), underlineY));
    }
    if (caretVisible && !HasSelection()) {
        // Scrolled out at the left it stays at the edge; beyond the right edge the clip hides it.
        const std::int64_t x = std::max<std::int64_t>(static_cast<std::int64_t>(caretX) + compositionWidth + 1, 1);
        ThrowIfFailed(GdipDrawLine(graphics, tools->linePen.get(), static_cast<REAL>(left + x), static_cast<REAL>(top),
                                   static_cast<REAL>(left + x), static_cast<REAL>(top + rect.Height)));
    }
}

} // namespace TavlenLauncher
