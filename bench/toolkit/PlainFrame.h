#pragma once

#include <optional>
#include <string>
#include <vector>

#include "BaseWindow.h"
#include "IntRect.h"
#include "RawImage.h"

namespace TavlenLauncher::Bench {

// A window's frame drawn with plain drawing-library calls: what its drawables
// would cost without the toolkit. Made once from the active part of the window's
// tree (the drawables a redraw would draw, in its order); each frame is then one
// loop over the same bitmaps, image attributes, texts, fonts, brushes and
// formats, and the same presentation. A drawable of a kind it does not know
// throws, so that a frame is never made cheaper by leaving something out.
class PlainFrame {
public:
    explicit PlainFrame(BaseWindow& window);

    // Draws the frame into the buffer through its graphics, then presents it on the window.
    void Draw(HWND hwnd, Gdiplus::GpBitmap* buffer, Gdiplus::GpGraphics* graphics) const;
    void DrawOnly(Gdiplus::GpGraphics* graphics) const;

    std::size_t ItemCount() const { return items.size(); }

private:
    struct Item {
        Gdiplus::GpBitmap* bitmap = nullptr;
        Gdiplus::GpImageAttributes* attributes = nullptr;
        std::optional<SourceRect> source;
        std::wstring text;
        Gdiplus::GpFont* font = nullptr;
        Gdiplus::GpSolidFill* brush = nullptr;
        Gdiplus::GpStringFormat* format = nullptr;
        IntRect rect;
    };
    std::vector<Item> items;
};

} // namespace TavlenLauncher::Bench
