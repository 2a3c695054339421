// The installer's welcome page, one full frame: the real InstallerWindow (its
// tree, artwork and fonts from the embedded resources) redrawn with its own
// RedrawWindowContent, against the same frame drawn with plain drawing-library
// calls in one loop (PlainFrame), measured in the same run at the window's
// scale. Prints the medians, the bests, their ratios and whether the frame fits
// in 16 ms; then where the time goes: the clearing, the collecting of the
// drawables, each drawable's own Draw and the presentation, each timed alone.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "InstallerWindow.h"
#include "PlainFrame.h"
#include "RawImage.h"
#include "Text.h"
#include "ToolkitBench.h"

using namespace TavlenLauncher;
using namespace TavlenLauncher::Bench;
using namespace TavlenLauncher::Installer;

namespace {

constexpr double kFrameBudgetMs = 16.0;

struct DrawableCost {
    std::string what;
    double ms = 0;
};

std::string Describe(IGraphic* graphic) {
    const IntRect rect = graphic->Area()->Rect();
    std::string kind = dynamic_cast<RawImage*>(graphic) ? "image" : dynamic_cast<Text*>(graphic) ? "text" : "other";
    if (auto* image = dynamic_cast<RawImage*>(graphic); image != nullptr && image->bitmap == nullptr) {
        kind += " (flat)";
    }
    return kind + " " + std::to_string(rect.Width) + "x" + std::to_string(rect.Height) + " at (" +
           std::to_string(rect.X) + ", " + std::to_string(rect.Y) + ")";
}

// Median time of one call of work, in ms, over rounds of a few calls.
template <class Work> double MedianMs(Work work) {
    std::vector<double> rounds;
    for (int round = 0; round < 15; ++round) {
        const double start = Now();
        for (int i = 0; i < 5; ++i) {
            work();
        }
        rounds.push_back((Now() - start) / 5);
    }
    return Median(rounds) * 1000.0;
}

// Each drawable's Draw on the window's own back buffer, alone.
std::vector<DrawableCost> CostPerDrawable(InstallerWindow& window) {
    std::vector<IGraphic*> graphics;
    window.rootArea.GetComponentsInChildrenActiveOnly(graphics);
    std::vector<DrawableCost> costs;
    for (IGraphic* graphic : graphics) {
        costs.push_back({Describe(graphic), MedianMs([&] { graphic->Draw(*window.BufferGraphics()); })});
    }
    return costs;
}

} // namespace

int main() {
    try {
        auto window = std::make_shared<InstallerWindow>();
        window->CreateAndShowWindow(L"Skarn安装程序");
        if (window->State() != InstState::Options || window->WindowHeight() != InstallerWindow::CollapsedHeight) {
            std::fputs("the window does not show the welcome page\n", stderr);
            return 1;
        }
        const FrameFigures figures = CompareFrames("installer welcome page", *window);
        std::printf("           the welcome page's frame %s 16 ms (median %.3f ms, best %.3f ms)\n",
                    figures.toolkitMedian < kFrameBudgetMs ? "is below" : "is NOT below", figures.toolkitMedian,
                    figures.toolkitBest);

        // The parts of RedrawWindowContent, each timed alone: clearing the
        // buffer, collecting the drawables, their Draw calls, the presentation.
        const double clearing = MedianMs([&] {
            Gdiplus::DllExports::GdipGraphicsClear(window->BufferGraphics()->Get(), 0x00FFFFFF);
        });
        const double walking = MedianMs([&] {
            std::vector<IGraphic*> graphics;
            window->rootArea.GetComponentsInChildrenActiveOnly(graphics);
        });
        std::vector<DrawableCost> costs = CostPerDrawable(*window);
        double drawing = 0;
        for (const DrawableCost& cost : costs) drawing += cost.ms;
        std::printf("           where the time goes, each part alone: clearing %.3f ms, collecting the drawables "
                    "%.4f ms, %zu Draw calls %.3f ms, presentation %.3f ms; together %.3f ms\n",
                    clearing, walking, costs.size(), drawing, figures.plainPresenting,
                    clearing + walking + drawing + figures.plainPresenting);
        std::sort(costs.begin(), costs.end(), [](const auto& a, const auto& b) { return a.ms > b.ms; });
        for (std::size_t i = 0; i < costs.size() && i < 6; ++i) {
            std::printf("             %7.3f ms  %s\n", costs[i].ms, costs[i].what.c_str());
        }
        window->DestroyWindow();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "WelcomeFrameBench: %s\n", error.what());
        return 1;
    }
    return 0;
}
