/*
 * Draws a bitmap, or a part of it, stretched onto its area's rectangle snapped to device pixels.
 * The colours go through one image-attributes object that holds the product of the colour and
 * control matrices. MatrixInvalid rebuilds that matrix and Draw only uses it.
 */
#include "RawImage.h"

#include "ColorMatrixHelper.h"
#include "DevicePixels.h"
#include "Graphics.h"
#include "RectangleArea.h"

namespace TavlenLauncher {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// The matrix is copied element by element, and this check keeps both types the same 5 by 5 floats.
static_assert(sizeof(Gdiplus::ColorMatrix) == sizeof(TavlenLauncher::ColorMatrix));

RawImage::RawImage() {
    GpImageAttributes* attributes = nullptr;
    ThrowIfFailed(GdipCreateImageAttributes(&attributes));
    imageAttributes.reset(attributes);
}

RawImage::~RawImage() {
    // The qualified call runs this class's Dispose and no override of it.
    RawImage::Dispose();
}

void RawImage::Dispose() {
    imageAttributes.reset();
}

void RawImage::MatrixInvalid() {
    // The two matrices are folded into one, since the drawing library takes a single colour matrix
    // per attributes object. The order of the operands matters.
    const TavlenLauncher::ColorMatrix combined = ColorMatrixHelper::Multiply(colorMatrix, controlMatrix);
    Gdiplus::ColorMatrix native;
    static_assert(sizeof(native.m) == sizeof(combined.m));
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            native.m[i][j] = combined.m[i][j];
        }
    }
    ThrowIfFailed(GdipSetImageAttributesColorMatrix(imageAttributes.get(), ColorAdjustTypeDefault, TRUE, &native,
                                                    nullptr, ColorMatrixFlagsDefault));
}

void RawImage::Draw(Graphics& g) {
    GpBitmap* image = bitmap != nullptr ? bitmap : DefaultBitmap();
    const RectangleArea* area = Area();
    // On whole device pixels: at a fractional scale the area's edges fall inside
    // pixels, and a thin image (the links' one-pixel underlines) could then land
    // on no row at all.
    const DevicePixels::Rect to = DevicePixels::Snap(area != nullptr ? area->Rect() : IntRect{}, g.Scale());
    // Without a source rectangle, the whole bitmap from its top-left corner is drawn.
    SourceRect from{0.0f, 0.0f, 0.0f, 0.0f};
    if (sourceRect) {
        from = *sourceRect;
    } else {
        UINT width = 0;
        UINT height = 0;
        ThrowIfFailed(GdipGetImageWidth(image, &width));
        ThrowIfFailed(GdipGetImageHeight(image, &height));
        from.Width = static_cast<float>(width);
        from.Height = static_cast<float>(height);
    }
    ThrowIfFailed(GdipDrawImageRectRect(g.Get(), image, to.X, to.Y, to.Width, to.Height, from.X, from.Y, from.Width,
                                        from.Height, UnitPixel, imageAttributes.get(), nullptr, nullptr));
}

GpBitmap* RawImage::DefaultBitmap() {
    // Built on the first call. If building throws, the next call tries again.
    static const UniqueGpBitmap defaultBitmap = [] {
        GpBitmap* created = nullptr;
        ThrowIfFailed(GdipCreateBitmapFromScan0(1, 1, 0, PixelFormat32bppARGB, nullptr, &created));
        // Ownership is taken before the pixel is set, so a failing set frees the bitmap.
        UniqueGpBitmap owner(created);
        ThrowIfFailed(GdipBitmapSetPixel(created, 0, 0, 0xFFFFFFFF));
        return owner;
    }();
    return defaultBitmap.get();
}

} // namespace TavlenLauncher
