#pragma once

// What the toolkit benchmarks share: a window shaped like the installer's, a
// plain buffer set up as the window sets up its own (for the frame drawn with
// plain drawing-library calls beside the toolkit's), the layered window's
// presentation, the clock and summaries of the timings, and the comparison of
// a window's own frame with the same frame drawn with plain calls.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "BaseWindow.h"
#include "GdiPlus.h"

namespace TavlenLauncher::Bench {

// The installer's window size, without the transparent band around it.
class BenchWindow : public BaseWindow {
public:
    static constexpr int Width = 752;
    static constexpr int Height = 588;

    // The class must be registered first (BaseWindow::RegisterToolkitClass).
    explicit BenchWindow(std::wstring className) : BaseWindow(Width, Height), className(std::move(className)) {}

    std::wstring WindowClassName() const override { return className; }
    int WindowWidth() const override { return Width; }
    int WindowHeight() const override { return Height; }
    Win32Wrap::RECT ShadowMargin() const override { return {0, 0, 0, 0}; }
    bool OnClose(LRESULT&) override { return false; }
    bool OnDestroy(LRESULT&) override { return false; }

private:
    std::wstring className;
};

// A 32-bit ARGB bitmap whose pixel (x, y) is pixel(x, y).
template <class Pixel> UniqueGpBitmap FilledBitmap(int width, int height, Pixel pixel) {
    using namespace Gdiplus::DllExports;
    Gdiplus::GpBitmap* bitmap = nullptr;
    ThrowIfFailed(GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap));
    UniqueGpBitmap owner(bitmap);
    Gdiplus::GpRect rect(0, 0, width, height);
    Gdiplus::BitmapData data{};
    ThrowIfFailed(GdipBitmapLockBits(bitmap, &rect, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data));
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(data.Scan0) + y * data.Stride);
        for (int x = 0; x < width; ++x) {
            row[x] = pixel(x, y);
        }
    }
    GdipBitmapUnlockBits(bitmap, &data);
    return owner;
}

// A buffer of the size of the window's back buffer, with a graphics object set
// up as the window's own (its scale, interpolation, pixel offset and text
// rendering), so that the plain frame costs what the toolkit's frame would
// without the toolkit.
struct PlainCanvas {
    explicit PlainCanvas(BaseWindow& window);

    UINT width = 0;
    UINT height = 0;
    UniqueGpBitmap buffer;
    UniqueGpGraphics graphics;
};

// Shows the buffer on the layered window, as the window presents its back buffer.
void Present(HWND hwnd, Gdiplus::GpBitmap* buffer);

// One frame of the toolkit against the same frame with plain calls, in ms.
struct FrameFigures {
    double toolkitMedian = 0;
    double toolkitBest = 0;
    double plainMedian = 0;
    double plainBest = 0;
    // Of the plain frame: its drawing alone, and its presentation alone.
    double plainDrawing = 0;
    double plainPresenting = 0;
};

// Times the window's own RedrawWindowContent against the plain loop over the
// same drawables (PlainFrame), in rounds that alternate the two, at the window's
// current scale; prints the figures under the given name and returns them.
FrameFigures CompareFrames(const char* what, BaseWindow& window);

// Seconds on the performance counter.
double Now();
double Median(std::vector<double> values);
// The least disturbed round: on a shared machine the minimum is the steadiest figure.
double Best(const std::vector<double>& values);

} // namespace TavlenLauncher::Bench
