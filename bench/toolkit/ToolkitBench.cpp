/*
 * Measuring helpers shared by the toolkit benchmarks. PlainCanvas makes an off-screen ARGB buffer
 * the size of a window's back buffer, with a graphics object set up like the window's. Present
 * hands such a buffer to the layered window through a memory DC. CompareFrames builds a
 * PlainCanvas and a PlainFrame from the window and times RedrawWindowContent against the plain
 * frame in alternating rounds. It then times the plain frame's drawing and presentation apart,
 * summing up each set of per-round averages with Median and Best, all on the Now clock.
 */
#include "ToolkitBench.h"

#include <algorithm>
#include <cstdio>

#include "PlainFrame.h"
#include "WinHandles.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace TavlenLauncher::Bench {

PlainCanvas::PlainCanvas(BaseWindow& window) {
    // The size comes from the back buffer, so it is in physical pixels and is printed as such.
    GdipGetImageWidth(window.BackBuffer(), &width);
    GdipGetImageHeight(window.BackBuffer(), &height);
    GpBitmap* bitmap = nullptr;
    ThrowIfFailed(GdipCreateBitmapFromScan0(static_cast<INT>(width), static_cast<INT>(height), 0,
                                            PixelFormat32bppARGB, nullptr, &bitmap));
    buffer.reset(bitmap);
    GpGraphics* context = nullptr;
    ThrowIfFailed(GdipGetImageGraphicsContext(bitmap, &context));
    graphics.reset(context);
    const float scale = window.DpiScale();
    // Prepending the scale lets callers draw in logical units: at scale 2 a point at x = 100 lands
    // on pixel 200.
    GdipScaleWorldTransform(context, scale, scale, MatrixOrderPrepend);
    GdipSetInterpolationMode(context, InterpolationModeNearestNeighbor);
    GdipSetPixelOffsetMode(context, PixelOffsetModeHalf);
    GdipSetTextRenderingHint(context, TextRenderingHintClearTypeGridFit);
}

void Present(HWND hwnd, GpBitmap* buffer) {
    const UniqueScreenDc screen(::GetDC(nullptr));
    const UniqueMemoryDc memory(::CreateCompatibleDC(screen.get()));
    HBITMAP exported = nullptr;
    // The buffer is converted to an HBITMAP on every call, so that conversion counts in every
    // presented frame.
    GdipCreateHBITMAPFromBitmap(buffer, &exported, 0);
    const UniqueHBitmap frame(exported);
    const ScopedSelectObject selected(memory.get(), frame.get());
    UINT w = 0;
    UINT h = 0;
    GdipGetImageWidth(buffer, &w);
    GdipGetImageHeight(buffer, &h);
    SIZE size{static_cast<LONG>(w), static_cast<LONG>(h)};
    POINT source{0, 0};
    // Per-pixel alpha with a constant alpha of 255, so the buffer's own alpha alone decides how
    // the window blends.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // As the toolkit presents: the whole frame named as the changed part, the
    // plain call where the system refuses that.
    const RECT whole{0, 0, size.cx, size.cy};
    UPDATELAYEREDWINDOWINFO info{};
    info.cbSize = sizeof(info);
    info.hdcDst = screen.get();
    info.psize = &size;
    info.hdcSrc = memory.get();
    info.pptSrc = &source;
    info.pblend = &blend;
    info.dwFlags = ULW_ALPHA;
    info.prcDirty = &whole;
    if (!::UpdateLayeredWindowIndirect(hwnd, &info)) {
        ::UpdateLayeredWindow(hwnd, screen.get(), nullptr, &size, memory.get(), &source, 0, &blend, ULW_ALPHA);
    }
}

FrameFigures CompareFrames(const char* what, BaseWindow& window) {
    const float scale = window.DpiScale();
    // The plain loop draws into its own buffer of the same size and transform.
    const PlainCanvas canvas(window);
    GpBitmap* plainBuffer = canvas.buffer.get();
    GpGraphics* plainGraphics = canvas.graphics.get();
    // Captured at this point, so drawables added to the window after this call are not in the
    // plain frame.
    const PlainFrame plain(window);

    constexpr int kRounds = 25;
    constexpr int kFramesPerRound = 10;
    std::vector<double> toolkit;
    std::vector<double> reference;
    // Three warm-up frames of each kind run before any timing.
    for (int warm = 0; warm < 3; ++warm) {
        window.RedrawWindowContent();
        plain.Draw(window.Handle(), plainBuffer, plainGraphics);
    }
    // Each round times ten toolkit frames and then ten plain frames, so slow spells of the machine
    // fall on both series alike; each average is one sample.
    for (int round = 0; round < kRounds; ++round) {
        double start = Now();
        for (int i = 0; i < kFramesPerRound; ++i) {
            window.RedrawWindowContent();
        }
        toolkit.push_back((Now() - start) / kFramesPerRound);
        start = Now();
        for (int i = 0; i < kFramesPerRound; ++i) {
            plain.Draw(window.Handle(), plainBuffer, plainGraphics);
        }
        reference.push_back((Now() - start) / kFramesPerRound);
    }
    // Where the time goes: drawing alone, and presentation alone.
    std::vector<double> drawing;
    std::vector<double> presenting;
    // The same rounds for drawing alone and presenting alone; presenting shows whatever the buffer
    // last held.
    for (int round = 0; round < kRounds; ++round) {
        double start = Now();
        for (int i = 0; i < kFramesPerRound; ++i) {
            plain.DrawOnly(plainGraphics);
        }
        drawing.push_back((Now() - start) / kFramesPerRound);
        start = Now();
        for (int i = 0; i < kFramesPerRound; ++i) {
            Present(window.Handle(), plainBuffer);
        }
        presenting.push_back((Now() - start) / kFramesPerRound);
    }
    FrameFigures figures;
    // Per-frame seconds are turned into milliseconds here.
    figures.toolkitMedian = Median(toolkit) * 1000.0;
    figures.toolkitBest = Best(toolkit) * 1000.0;
    figures.plainMedian = Median(reference) * 1000.0;
    figures.plainBest = Best(reference) * 1000.0;
    figures.plainDrawing = Median(drawing) * 1000.0;
    figures.plainPresenting = Median(presenting) * 1000.0;
    std::printf("%s, scale %.2f (%ux%u physical, %zu drawables): RedrawWindowContent median %.3f ms (best %.3f), "
                "plain loop median %.3f ms (best %.3f), ratio of medians %.3f, of bests %.3f\n",
                what, scale, canvas.width, canvas.height, plain.ItemCount(), figures.toolkitMedian,
                figures.toolkitBest, figures.plainMedian, figures.plainBest, figures.toolkitMedian / figures.plainMedian,
                figures.toolkitBest / figures.plainBest);
    std::printf("           of the plain frame: drawing %.3f ms, presenting %.3f ms\n", figures.plainDrawing,
                figures.plainPresenting);
    return figures;
}

double Now() {
    // The counter's frequency is read once, on the first call.
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Sorting the by-value copy leaves the caller's samples in order; with 25 rounds it returns index
// 12, the 13th smallest, and for an even count it returns the upper of the two middle values.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Best(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

} // namespace TavlenLauncher::Bench
