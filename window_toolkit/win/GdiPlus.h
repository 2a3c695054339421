/*
 * Brings in the GDI+ flat interface, gives its objects owning types, and turns failed statuses
 * into exceptions. std::max and std::min are placed in namespace Gdiplus before gdiplus.h is
 * included, because that header refers to max and min unqualified. Each GdiplusRelease function
 * calls the matching GDI+ delete or dispose call, and each Unique alias pairs one object type with
 * one of those functions as its releaser.
 */
#pragma once

// The drawing library's flat interface, and owners for its objects (those of
// plain GDI are in WinHandles.h).
#include <windows.h>

#include <objidl.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
} // namespace Gdiplus
#include <gdiplus.h>

#include <stdexcept>
#include <string>

#include "UniqueHandle.h"
#include "WinHandles.h"

namespace TavlenLauncher {

// Carries the failing status twice: as a number in the message, and through Status() for callers
// that need to branch on it.
class GdiplusException : public std::runtime_error {
public:
    explicit GdiplusException(Gdiplus::GpStatus status)
        : std::runtime_error("GDI+ error: " + std::to_string(static_cast<int>(status))), status(status) {}
    Gdiplus::GpStatus Status() const { return status; }

private:
    Gdiplus::GpStatus status;
};

// Ok returns normally; any other status throws GdiplusException carrying that status.
inline void ThrowIfFailed(Gdiplus::GpStatus status) {
    if (status != Gdiplus::Ok) {
        throw GdiplusException(status);
    }
}

namespace GdiplusRelease {
inline void Image(Gdiplus::GpImage* image) { Gdiplus::DllExports::GdipDisposeImage(image); }
// A GpBitmap is a kind of GpImage in the flat interface, so bitmaps are also freed with
// GdipDisposeImage.
inline void Bitmap(Gdiplus::GpBitmap* bitmap) { Gdiplus::DllExports::GdipDisposeImage(bitmap); }
inline void Graphics(Gdiplus::GpGraphics* graphics) { Gdiplus::DllExports::GdipDeleteGraphics(graphics); }
// Takes the solid-fill type that UniqueGpSolidFill holds and passes it to GdipDeleteBrush, which
// accepts any brush.
inline void Brush(Gdiplus::GpSolidFill* brush) { Gdiplus::DllExports::GdipDeleteBrush(brush); }
inline void Font(Gdiplus::GpFont* font) { Gdiplus::DllExports::GdipDeleteFont(font); }
inline void FontFamily(Gdiplus::GpFontFamily* family) { Gdiplus::DllExports::GdipDeleteFontFamily(family); }
inline void StringFormat(Gdiplus::GpStringFormat* format) { Gdiplus::DllExports::GdipDeleteStringFormat(format); }
inline void ImageAttributes(Gdiplus::GpImageAttributes* attributes) {
    Gdiplus::DllExports::GdipDisposeImageAttributes(attributes);
}
inline void Pen(Gdiplus::GpPen* pen) { Gdiplus::DllExports::GdipDeletePen(pen); }
inline void Matrix(Gdiplus::GpMatrix* matrix) { Gdiplus::DllExports::GdipDeleteMatrix(matrix); }
} // namespace GdiplusRelease

using UniqueGpBitmap = unique_any<Gdiplus::GpBitmap, GdiplusRelease::Bitmap>;
using UniqueGpGraphics = unique_any<Gdiplus::GpGraphics, GdiplusRelease::Graphics>;
using UniqueGpSolidFill = unique_any<Gdiplus::GpSolidFill, GdiplusRelease::Brush>;
using UniqueGpFont = unique_any<Gdiplus::GpFont, GdiplusRelease::Font>;
using UniqueGpFontFamily = unique_any<Gdiplus::GpFontFamily, GdiplusRelease::FontFamily>;
using UniqueGpStringFormat = unique_any<Gdiplus::GpStringFormat, GdiplusRelease::StringFormat>;
using UniqueGpImageAttributes = unique_any<Gdiplus::GpImageAttributes, GdiplusRelease::ImageAttributes>;
using UniqueGpPen = unique_any<Gdiplus::GpPen, GdiplusRelease::Pen>;
using UniqueGpMatrix = unique_any<Gdiplus::GpMatrix, GdiplusRelease::Matrix>;

} // namespace TavlenLauncher
