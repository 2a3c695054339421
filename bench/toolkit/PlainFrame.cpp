/*
 * Captures a window's active drawables once, in the order GetComponentsInChildrenActiveOnly
 * returns them. Each becomes an item holding its rectangle and either a RawImage's bitmap, image
 * attributes and source rectangle or a Text's text, font, brush and format. Draw replays the list
 * into a given graphics and presents the buffer, while DrawOnly replays it without presenting.
 * Texts are copied at construction, but bitmaps, fonts, brushes, formats and attributes are kept
 * as raw pointers. The window's components must therefore outlive the frame, and text changed
 * later is not seen.
 */
#include "PlainFrame.h"

#include <stdexcept>
#include <typeinfo>

#include "Text.h"
#include "ToolkitBench.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace TavlenLauncher::Bench {

PlainFrame::PlainFrame(BaseWindow& window) {
    std::vector<IGraphic*> graphics;
    window.rootArea.GetComponentsInChildrenActiveOnly(graphics);
    for (IGraphic* graphic : graphics) {
        Item item;
        item.rect = graphic->Area()->Rect();
        if (auto* image = dynamic_cast<RawImage*>(graphic)) {
            // A RawImage without a bitmap is given RawImage::DefaultBitmap, so its item still
            // draws a bitmap in the plain frame.
            item.bitmap = image->bitmap != nullptr ? image->bitmap : RawImage::DefaultBitmap();
            item.attributes = image->imageAttributes.get();
            item.source = image->sourceRect;
        } else if (auto* text = dynamic_cast<Text*>(graphic)) {
            item.text = text->GetText();
            item.font = text->font != nullptr ? text->font : Text::DefaultFont();
            item.brush = text->brush.get();
            item.format = text->stringFormat.get();
        } else {
            // typeid names the concrete drawable type in the message, so the throw tells which
            // kind must be taught to the plain frame.
            throw std::logic_error(std::string("the plain frame cannot draw a ") + typeid(*graphic).name());
        }
        items.push_back(item);
    }
}

void PlainFrame::Draw(HWND hwnd, GpBitmap* buffer, GpGraphics* graphics) const {
    DrawOnly(graphics);
    Present(hwnd, buffer);
}

void PlainFrame::DrawOnly(GpGraphics* graphics) const {
    GdipGraphicsClear(graphics, 0x00FFFFFF);
    for (const Item& item : items) {
        // With a source rectangle, only that part of the bitmap is scaled into the item's rect;
        // otherwise the whole bitmap is, its size read on every draw.
        if (item.bitmap != nullptr && item.source) {
            GdipDrawImageRectRect(graphics, item.bitmap, static_cast<REAL>(item.rect.X), static_cast<REAL>(item.rect.Y),
                                  static_cast<REAL>(item.rect.Width), static_cast<REAL>(item.rect.Height),
                                  item.source->X, item.source->Y, item.source->Width, item.source->Height, UnitPixel,
                                  item.attributes, nullptr, nullptr);
        } else if (item.bitmap != nullptr) {
            UINT w = 0;
            UINT h = 0;
            GdipGetImageWidth(item.bitmap, &w);
            GdipGetImageHeight(item.bitmap, &h);
            GdipDrawImageRectRectI(graphics, item.bitmap, item.rect.X, item.rect.Y, item.rect.Width, item.rect.Height,
                                   0, 0, static_cast<INT>(w), static_cast<INT>(h), UnitPixel, item.attributes, nullptr,
                                   nullptr);
        } else {
            // Items with no bitmap are texts, laid out in their own rectangle with their own
            // format and brush.
            const RectF layout(static_cast<REAL>(item.rect.X), static_cast<REAL>(item.rect.Y),
                               static_cast<REAL>(item.rect.Width), static_cast<REAL>(item.rect.Height));
            GdipDrawString(graphics, item.text.c_str(), static_cast<INT>(item.text.size()), item.font, &layout,
                           item.format, item.brush);
        }
    }
}

} // namespace TavlenLauncher::Bench
