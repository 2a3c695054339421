#include "ToolkitBench.h"

#include <algorithm>

#include "WinHandles.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace TavlenLauncher::Bench {

void RegisterWindowClass(const wchar_t* className) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEXW);
    windowClass.lpfnWndProc = &BaseWindow::WndProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    Win32Wrap::RegisterClassExW(windowClass);
}

PlainCanvas::PlainCanvas(BaseWindow& window) {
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
    GdipScaleWorldTransform(context, scale, scale, MatrixOrderPrepend);
    GdipSetInterpolationMode(context, InterpolationModeNearestNeighbor);
    GdipSetPixelOffsetMode(context, PixelOffsetModeHalf);
    GdipSetTextRenderingHint(context, TextRenderingHintClearTypeGridFit);
}

void Present(HWND hwnd, GpBitmap* buffer) {
    const UniqueScreenDc screen(::GetDC(nullptr));
    const UniqueMemoryDc memory(::CreateCompatibleDC(screen.get()));
    HBITMAP exported = nullptr;
    GdipCreateHBITMAPFromBitmap(buffer, &exported, 0);
    const UniqueHBitmap frame(exported);
    const ScopedSelectObject selected(memory.get(), frame.get());
    UINT w = 0;
    UINT h = 0;
    GdipGetImageWidth(buffer, &w);
    GdipGetImageHeight(buffer, &h);
    SIZE size{static_cast<LONG>(w), static_cast<LONG>(h)};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(hwnd, screen.get(), nullptr, &size, memory.get(), &source, 0, &blend, ULW_ALPHA);
}

double Now() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Best(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

} // namespace TavlenLauncher::Bench
