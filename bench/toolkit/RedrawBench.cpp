// Time of one RedrawWindowContent of a window shaped like the installer's expanded
// window, and of the product's message box, each against the same frame drawn and
// presented with plain drawing-library calls in one loop, measured in the same
// run. Prints ratios and frame times.
#include <cstdio>
#include <memory>
#include <string>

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

void Measure(float scale) {
    Scene scene;
    auto window = std::make_shared<BenchWindow>(kClassName);
    window->CreateWindow(L"bench");
    window->SetDpiScale(scale);
    Build(*window, scene);
    window->ShowWindow();
    CompareFrames("installer-sized window", *window);
    window->DestroyWindow();
}

// The two-button question as the installer shows it, without an owner.
void MeasureMessageBox(float scale) {
    auto box = std::make_shared<CommonUI::MessageBoxWindow>();
    box->CreateAndShowWindowInternal(nullptr, L"提示", L"是否退出安装？", L"确定", L"取消", false, nullptr, nullptr);
    box->SetDpiScale(scale);
    box->RedrawWindowContent();
    CompareFrames("message box", *box);
    box->DestroyWindow();
}

} // namespace

int main() {
    BaseWindow::RegisterToolkitClass(kClassName, nullptr);
    Measure(1.0f);
    Measure(2.0f);
    MeasureMessageBox(1.0f);
    MeasureMessageBox(2.0f);
    return 0;
}
