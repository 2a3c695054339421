// Shows a window of the toolkit until a stop file appears (or a time limit passes)
// so that a screenshot of the screen can be compared with what the frame should
// look like. Usage: ToolkitWindowDemo SECONDS [STOP_FILE]
#include <cstdlib>
#include <filesystem>

#include "ColorMatrixHelper.h"
#include "RawImage.h"
#include "TestWindow.h"
#include "Text.h"

using namespace TavlenLauncher;
using namespace TavlenLauncher::Testing;

namespace {

RawImage* Flat(RectangleArea* area, int r, int g, int b, float alpha) {
    RawImage* image = area->GetOrAddComponent<RawImage>();
    image->colorMatrix = ColorMatrixHelper::CreateColorMatrix(r, g, b, alpha);
    image->MatrixInvalid();
    return image;
}

UniqueGpBitmap Checkerboard(int size, int cell) {
    Gdiplus::GpBitmap* bitmap = nullptr;
    ThrowIfFailed(Gdiplus::DllExports::GdipCreateBitmapFromScan0(size, size, 0, PixelFormat32bppARGB, nullptr, &bitmap));
    UniqueGpBitmap owner(bitmap);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool dark = ((x / cell) + (y / cell)) % 2 == 0;
            Gdiplus::DllExports::GdipBitmapSetPixel(bitmap, x, y, dark ? 0xFF2060C0 : 0xFFF0F0F0);
        }
    }
    return owner;
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::filesystem::path stopFile = argc > 2 ? argv[2] : "";
    auto window = TestWindow::Create(400, 300, L"SkarnToolkitDemo");
    RectangleArea& root = window->rootArea;
    // A half-transparent band around an opaque panel: the per-pixel alpha frame.
    Flat(&root, 245, 91, 49, 0.5f);
    RectangleArea* panel = root.NewChild(AnchorPresets::StretchAll);
    panel->SetSizeDelta({-40, -40});
    Flat(panel, 40, 44, 52, 1.0f);
    RectangleArea* caption = panel->NewChild(0, 0, 360, 40);
    Flat(caption, 64, 70, 84, 1.0f);
    Text* title = caption->NewChild(AnchorPresets::StretchAll)->GetOrAddComponent<Text>();
    title->SetText(L"Toolkit window");
    title->colorMatrix = ColorMatrixHelper::CreateColorMatrix(255, 220, 120, 1.0f);
    title->MatrixInvalid();
    UniqueGpBitmap board = Checkerboard(64, 8);
    RectangleArea* picture = panel->NewChild(20, 60, 128, 128);
    picture->GetOrAddComponent<RawImage>()->bitmap = board.get();
    RectangleArea* dimmed = panel->NewChild(180, 60, 128, 128);
    RawImage* dimmedImage = dimmed->GetOrAddComponent<RawImage>();
    dimmedImage->bitmap = board.get();
    dimmedImage->SetControlMatrix(window->disabledMatrix);
    // A quarter-transparent green square: blended with the panel under it.
    Flat(panel->NewChild(20, 200, 80, 40), 0, 255, 0, 0.25f);

    window->ShowWindow();
    ShowUntilStopped(seconds, stopFile);
    window->DestroyWindow();
    return 0;
}
