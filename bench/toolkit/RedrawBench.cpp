// Time of one RedrawWindowContent of a window shaped like the installer's expanded
// window, and of the product's message box, each against the same frame drawn and
// presented with plain drawing-library calls in one loop, measured in the same
// run. Prints ratios and frame times.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ColorMatrixHelper.h"
#include "MessageBoxWindow.h"
#include "RawImage.h"
#include "Text.h"
#include "ToolkitBench.h"

using namespace TavlenLauncher;
using namespace TavlenLauncher::Bench;
using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr const wchar_t* kClassName = L"SkarnRedrawBench";

UniqueGpBitmap Gradient(int width, int height) {
    return FilledBitmap(width, height, [&](int x, int y) {
        const std::uint32_t alpha = (x < 10 || y < 10 || x >= width - 10 || y >= height - 10) ? 0x60u : 0xFFu;
        return (alpha << 24) | ((x * 255 / width) << 16) | ((y * 255 / height) << 8) | 0x80u;
    });
}

struct Scene {
    UniqueGpBitmap background = Gradient(BenchWindow::Width, BenchWindow::Height);
    UniqueGpBitmap icon = Gradient(48, 48);
};

void Build(BaseWindow& window, Scene& scene) {
    RawImage* background = window.rootArea.NewChild(AnchorPresets::StretchAll)->GetOrAddComponent<RawImage>();
    background->bitmap = scene.background.get();
    for (int i = 0; i < 10; ++i) {
        RectangleArea* area = window.rootArea.NewChild(40 + (i % 5) * 140, 120 + (i / 5) * 200, 96, 96);
        RawImage* image = area->GetOrAddComponent<RawImage>();
        image->bitmap = i % 3 == 0 ? nullptr : scene.icon.get();
        image->colorMatrix = ColorMatrixHelper::CreateColorMatrix(200 + i * 5, 150, 100, 0.9f);
        image->MatrixInvalid();
        Text* label = area->NewChild(0, 100, 120, 30)->GetOrAddComponent<Text>();
        label->SetText(L"Label " + std::to_wstring(i));
        label->colorMatrix = ColorMatrixHelper::CreateColorMatrix(85, 65, 46, 1.0f);
        label->MatrixInvalid();
    }
}

// The same frame with plain calls: one loop over the same drawables, then the same presentation.
struct PlainFrame {
    struct Item {
        GpBitmap* bitmap = nullptr;
        GpImageAttributes* attributes = nullptr;
        std::optional<SourceRect> source;
        std::wstring text;
        GpFont* font = nullptr;
        GpSolidFill* brush = nullptr;
        GpStringFormat* format = nullptr;
        IntRect rect;
    };
    std::vector<Item> items;

    explicit PlainFrame(BaseWindow& window) {
        std::vector<IGraphic*> graphics;
        window.rootArea.GetComponentsInChildrenActiveOnly(graphics);
        for (IGraphic* graphic : graphics) {
            Item item;
            item.rect = graphic->Area()->Rect();
            if (auto* image = dynamic_cast<RawImage*>(graphic)) {
                item.bitmap = image->bitmap != nullptr ? image->bitmap : RawImage::DefaultBitmap();
                item.attributes = image->imageAttributes.get();
                item.source = image->sourceRect;
            } else if (auto* text = dynamic_cast<Text*>(graphic)) {
                item.text = text->GetText();
                item.font = text->font != nullptr ? text->font : Text::DefaultFont();
                item.brush = text->brush.get();
                item.format = text->stringFormat.get();
            }
            items.push_back(item);
        }
    }

    void Draw(HWND hwnd, GpBitmap* buffer, GpGraphics* graphics) {
        DrawOnly(graphics);
        Present(hwnd, buffer);
    }

    void DrawOnly(GpGraphics* graphics) {
        GdipGraphicsClear(graphics, 0x00FFFFFF);
        for (const Item& item : items) {
            if (item.bitmap != nullptr && item.source) {
                GdipDrawImageRectRect(graphics, item.bitmap, static_cast<REAL>(item.rect.X),
                                      static_cast<REAL>(item.rect.Y), static_cast<REAL>(item.rect.Width),
                                      static_cast<REAL>(item.rect.Height), item.source->X, item.source->Y,
                                      item.source->Width, item.source->Height, UnitPixel, item.attributes, nullptr,
                                      nullptr);
            } else if (item.bitmap != nullptr) {
                UINT w = 0;
                UINT h = 0;
                GdipGetImageWidth(item.bitmap, &w);
                GdipGetImageHeight(item.bitmap, &h);
                GdipDrawImageRectRectI(graphics, item.bitmap, item.rect.X, item.rect.Y, item.rect.Width,
                                       item.rect.Height, 0, 0, static_cast<INT>(w), static_cast<INT>(h), UnitPixel,
                                       item.attributes, nullptr, nullptr);
            } else {
                const RectF layout(static_cast<REAL>(item.rect.X), static_cast<REAL>(item.rect.Y),
                                   static_cast<REAL>(item.rect.Width), static_cast<REAL>(item.rect.Height));
                GdipDrawString(graphics, item.text.c_str(), static_cast<INT>(item.text.size()), item.font, &layout,
                               item.format, item.brush);
            }
        }
    }
};

// Times the window's own redraw against the plain loop over the same drawables,
// at the window's current scale, and prints the figures under the given name.
void Compare(const char* what, BaseWindow& window) {
    const float scale = window.DpiScale();
    // The plain loop draws into its own buffer of the same size and transform.
    const PlainCanvas canvas(window);
    GpBitmap* plainBuffer = canvas.buffer.get();
    GpGraphics* plainGraphics = canvas.graphics.get();
    PlainFrame plain(window);

    constexpr int kRounds = 25;
    constexpr int kFramesPerRound = 10;
    std::vector<double> toolkit;
    std::vector<double> reference;
    for (int warm = 0; warm < 3; ++warm) {
        window.RedrawWindowContent();
        plain.Draw(window.Handle(), plainBuffer, plainGraphics);
    }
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
    const double toolkitMs = Median(toolkit) * 1000.0;
    const double plainMs = Median(reference) * 1000.0;
    const double toolkitBestMs = Best(toolkit) * 1000.0;
    const double plainBestMs = Best(reference) * 1000.0;
    std::printf("%s, scale %.2f (%ux%u physical): RedrawWindowContent median %.3f ms (best %.3f), plain loop median "
                "%.3f ms (best %.3f), ratio of medians %.3f, of bests %.3f\n",
                what, scale, canvas.width, canvas.height, toolkitMs, toolkitBestMs, plainMs, plainBestMs,
                toolkitMs / plainMs, toolkitBestMs / plainBestMs);
    std::printf("           of the plain frame: drawing %.3f ms, presenting %.3f ms\n", Median(drawing) * 1000.0,
                Median(presenting) * 1000.0);
}

void Measure(float scale) {
    Scene scene;
    auto window = std::make_shared<BenchWindow>(kClassName);
    window->CreateWindow(L"bench");
    window->SetDpiScale(scale);
    Build(*window, scene);
    window->ShowWindow();
    Compare("installer-sized window", *window);
    window->DestroyWindow();
}

// The two-button question as the installer shows it, without an owner.
void MeasureMessageBox(float scale) {
    auto box = std::make_shared<CommonUI::MessageBoxWindow>();
    box->CreateAndShowWindowInternal(nullptr, L"提示", L"是否退出安装？", L"确定", L"取消", false, nullptr, nullptr);
    box->SetDpiScale(scale);
    box->RedrawWindowContent();
    Compare("message box", *box);
    box->DestroyWindow();
}

} // namespace

int main() {
    RegisterWindowClass(kClassName);
    Measure(1.0f);
    Measure(2.0f);
    MeasureMessageBox(1.0f);
    MeasureMessageBox(2.0f);
    return 0;
}
