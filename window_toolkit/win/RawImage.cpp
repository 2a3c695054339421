#include "RawImage.h"

#include "ColorMatrixHelper.h"
#include "Graphics.h"
#include "RectangleArea.h"

namespace TavlenLauncher {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

static_assert(sizeof(Gdiplus::ColorMatrix) == sizeof(TavlenLauncher::ColorMatrix));

RawImage::RawImage() {
    GpImageAttributes* attributes = nullptr;
    ThrowIfFailed(GdipCreateImageAttributes(&attributes));
    imageAttributes.reset(attributes);
}

RawImage::~RawImage() {
    RawImage::Dispose();
}

void RawImage::Dispose() {
    imageAttributes.reset();
}

void RawImage::MatrixInvalid() {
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
    const IntRect rect = area != nullptr ? area->Rect() : IntRect{};
    if (sourceRect) {
        ThrowIfFailed(GdipDrawImageRectRect(g.Get(), image, static_cast<REAL>(rect.X), static_cast<REAL>(rect.Y),
                                            static_cast<REAL>(rect.Width), static_cast<REAL>(rect.Height),
                                            sourceRect->X, sourceRect->Y, sourceRect->Width, sourceRect->Height,
                                            UnitPixel, imageAttributes.get(), nullptr, nullptr));
        return;
    }
    UINT width = 0;
    UINT height = 0;
    ThrowIfFailed(GdipGetImageWidth(image, &width));
    ThrowIfFailed(GdipGetImageHeight(image, &height));
    ThrowIfFailed(GdipDrawImageRectRectI(g.Get(), image, rect.X, rect.Y, rect.Width, rect.Height, 0, 0,
                                         static_cast<INT>(width), static_cast<INT>(height), UnitPixel,
                                         imageAttributes.get(), nullptr, nullptr));
}

GpBitmap* RawImage::DefaultBitmap() {
    static const UniqueGpBitmap defaultBitmap = [] {
        GpBitmap* created = nullptr;
        ThrowIfFailed(GdipCreateBitmapFromScan0(1, 1, 0, PixelFormat32bppARGB, nullptr, &created));
        UniqueGpBitmap owner(created);
        ThrowIfFailed(GdipBitmapSetPixel(created, 0, 0, 0xFFFFFFFF));
        return owner;
    }();
    return defaultBitmap.get();
}

} // namespace TavlenLauncher
