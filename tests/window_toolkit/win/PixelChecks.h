#pragma once

// Reading a window's drawing back: a pixel of its back buffer, colours compared
// with a tolerance for the drawing library's rounding, and a made-up picture to
// draw from.
#include <gtest/gtest.h>

#include <cstdlib>

#include "BaseWindow.h"
#include "Color.h"
#include "GdiPlus.h"

namespace TavlenLauncher::Testing {

// The pixel at physical (x, y) of the frame last drawn.
inline Color PixelAt(BaseWindow& window, int x, int y) {
    Gdiplus::ARGB argb = 0;
    ThrowIfFailed(Gdiplus::DllExports::GdipBitmapGetPixel(window.BackBuffer(), x, y, &argb));
    return Color::FromArgb(argb);
}

// Every channel within the tolerance; a failure shows both colours.
inline ::testing::AssertionResult Near(Color actual, Color expected, int tolerance = 1) {
    const auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.A, expected.A) && close(actual.R, expected.R) && close(actual.G, expected.G) &&
        close(actual.B, expected.B)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << std::hex << "actual 0x" << actual.ToArgb() << " expected 0x"
                                         << expected.ToArgb();
}

// A bitmap made in memory: left half one colour, right half another.
inline UniqueGpBitmap TwoColourBitmap(int width, int height, Gdiplus::ARGB left, Gdiplus::ARGB right) {
    Gdiplus::GpBitmap* bitmap = nullptr;
    ThrowIfFailed(
        Gdiplus::DllExports::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap));
    UniqueGpBitmap owner(bitmap);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            ThrowIfFailed(Gdiplus::DllExports::GdipBitmapSetPixel(bitmap, x, y, x < width / 2 ? left : right));
        }
    }
    return owner;
}

} // namespace TavlenLauncher::Testing
