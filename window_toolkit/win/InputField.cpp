// The text field's look on Windows: its brushes and pen, the text colour from the
// matrices, and drawing onto the back buffer. Text goes out through GDI one
// character at a time in a font made for the physical DPI; the selection, the
// composition's underline and the caret through the drawing library in logical
// pixels.
#include "InputField.h"

#include <algorithm>
#include <array>

#include "ColorMatrixHelper.h"
#include "GdiTextMeasurer.h"
#include "GdiTextRuns.h"
#include "Graphics.h"
#include "RectangleArea.h"
#include "Text.h"
#include "Win32InputFieldSystem.h"
#include "Win32Wrap.h"

namespace TavlenLauncher {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kOpaqueBlue = 0xFF0000FF;

UniqueGpSolidFill SolidBrush(ARGB colour) {
    GpSolidFill* brush = nullptr;
    ThrowIfFailed(GdipCreateSolidFill(colour, &brush));
    return UniqueGpSolidFill(brush);
}

COLORREF TextColour(GpSolidFill* brush) {
    ARGB colour = 0xFF000000; // black without a brush
    if (brush != nullptr) {
        GdipGetSolidFillColor(brush, &colour);
    }
    return RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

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
        GdiTextRuns runs(g, measurer, rect);
        const COLORREF textColour = TextColour(tools->textBrush.get());
        const std::int64_t length = static_cast<std::int64_t>(textBuffer.size());
        const std::int64_t at = std::clamp<std::int64_t>(caret, 0, length);
        if (!composition.empty()) {
            runs.Draw(textBuffer, 0, at, textColour, left - scrollOffset, top);
            runs.Draw(composition, 0, static_cast<std::int64_t>(composition.size()),
                      TextColour(tools->compositionBrush.get()), left + caretX, top);
            runs.Draw(textBuffer, at, length, textColour, left + caretX + compositionWidth, top);
        } else {
            runs.Draw(textBuffer, 0, length, textColour, left - scrollOffset, top);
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
