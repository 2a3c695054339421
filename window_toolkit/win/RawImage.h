#pragma once

#include <optional>

#include "GdiPlus.h"
#include "Graphic.h"

namespace TavlenLauncher {

// A part of a bitmap in bitmap pixels; a negative width mirrors the image.
struct SourceRect {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;
};

class RawImage : public Graphic {
public:
    RawImage();
    ~RawImage() override;

    // Not owned: bitmaps are shared from the resource cache. Null draws defaultBitmap.
    Gdiplus::GpBitmap* bitmap = nullptr;
    UniqueGpImageAttributes imageAttributes;
    std::optional<SourceRect> sourceRect;

    void Dispose() override;
    void MatrixInvalid() override;
    void Draw(Graphics& g) override;

    // One opaque white pixel: stretched and tinted it paints a flat rectangle.
    static Gdiplus::GpBitmap* DefaultBitmap();
};

} // namespace TavlenLauncher
