/*
 * Draws one line of text through the drawing library's flat API, in a white solid brush recolored
 * by the color matrices and a private typographic string format. The line is a shared immutable
 * string: SetText swaps the pointer under textLock from any thread, and Draw copies the pointer
 * under the same lock and draws outside it. Once Hold has been called, Draw shows the held pointer
 * instead of the current one.
 */
#include "Text.h"

#include <array>
#include <utility>

#include "ColorMatrixHelper.h"
#include "Graphics.h"
#include "RectangleArea.h"
#include "WinHandles.h"

namespace TavlenLauncher {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

Text::Text() : text(std::make_shared<const std::wstring>()) {
    GpSolidFill* newBrush = nullptr;
    ThrowIfFailed(GdipCreateSolidFill(0xFFFFFFFF, &newBrush));
    brush.reset(newBrush);
    GpStringFormat* generic = nullptr;
    ThrowIfFailed(GdipStringFormatGetGenericTypographic(&generic));
    // The generic format is shared by the library; builders change alignments on a private copy.
    GpStringFormat* copy = nullptr;
    ThrowIfFailed(GdipCloneStringFormat(generic, &copy));
    stringFormat.reset(copy);
}

void Text::SetText(std::wstring value) {
    auto replacement = std::make_shared<const std::wstring>(std::move(value));
    std::lock_guard lock(textLock);
    text.swap(replacement);
    // The old string is released after the lock, by whoever holds it last.
}

std::wstring Text::GetText() const {
    std::lock_guard lock(textLock);
    return *text;
}

void Text::Hold() {
    std::lock_guard lock(textLock);
    held = text;
}

void Text::MatrixInvalid() {
    const std::array<ColorMatrix, 2> matrices{controlMatrix, colorMatrix};
    // White run through both matrices, so the brush color is the matrices' result alone.
    const Color color = ColorMatrixHelper::ApplyColorMatrixDirectly(Color::FromArgb(0xFFFFFFFFu), matrices);
    ThrowIfFailed(GdipSetSolidFillColor(brush.get(), color.ToArgb()));
}

void Text::Draw(Graphics& g) {
    const RectangleArea* area = Area();
    // Without an area the layout rectangle is a default IntRect.
    const IntRect rect = area != nullptr ? area->Rect() : IntRect{};
    const RectF layout(static_cast<REAL>(rect.X), static_cast<REAL>(rect.Y), static_cast<REAL>(rect.Width),
                       static_cast<REAL>(rect.Height));
    GpFont* drawFont = font != nullptr ? font : DefaultFont();
    std::shared_ptr<const std::wstring> shown;
    {
        std::lock_guard lock(textLock);
        // held is never reset, so after the first Hold every paint uses it.
        shown = held ? held : text;
    }
    ThrowIfFailed(GdipDrawString(g.Get(), shown->c_str(), static_cast<INT>(shown->size()), drawFont, &layout,
                                 stringFormat.get(), brush.get()));
}

GpFont* Text::DefaultFont() {
    // A function-local static: built on the first call with thread-safe initialization; if the
    // lambda throws, the next call tries again.
    static const UniqueGpFont defaultFont = [] {
        LOGFONTW logFont{};
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
        const UniqueScreenDc screen(::GetDC(nullptr));
        GpFont* created = nullptr;
        ThrowIfFailed(GdipCreateFontFromLogfontW(screen.get(), &logFont, &created));
        return UniqueGpFont(created);
    }();
    return defaultFont.get();
}

} // namespace TavlenLauncher
