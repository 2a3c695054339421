/*
 * Checks that what BaseWindow paints into its back buffer matches what its components ask for, by
 * reading pixels back with PixelAt after RedrawWindowContent. Each component sits on an area made
 * by rootArea.NewChild, and its colour passes through two matrices: its own colorMatrix and a
 * controlMatrix, which the window replaces with disabledMatrix while it is disabled. Text is also
 * tested for reads and draws that run while another thread replaces it, and for Hold, which fixes
 * what paints show. The last tests size the back buffer and window in physical pixels from the DPI
 * scale, while the layout stays in logical pixels.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ColorMatrixHelper.h"
#include "GreyMatrix.h"
#include "PixelChecks.h"
#include "RawImage.h"
#include "TestWindow.h"
#include "Text.h"

using namespace TavlenLauncher;
using namespace TavlenLauncher::Testing;
using namespace Gdiplus::DllExports;
using Gdiplus::ARGB;

namespace {

TEST(BaseWindowDrawing, ImagesTintsAndTheDisabledLookReachTheBackBuffer) {
    auto window = TestWindow::Create(200, 100);
    UniqueGpBitmap picture = TwoColourBitmap(100, 8, 0xFFC86432, 0xFF0000FF); // (200,100,50) | blue

    // A flat tinted rectangle from the default bitmap, 86 % opaque.
    RawImage* flat = window->rootArea.NewChild(0, 0, 50, 50)->GetOrAddComponent<RawImage>();
    // The alpha 0.86 gives 0.86 x 255 = 219.3, which is the 219 expected for this area.
    flat->colorMatrix = ColorMatrixHelper::CreateColorMatrix(245, 91, 49, 0.86f);
    // Each direct assignment to colorMatrix here is followed by MatrixInvalid; the control matrix
    // below is set through SetControlMatrix instead.
    flat->MatrixInvalid();
    // The left half of the picture stretched over a whole area.
    RawImage* half = window->rootArea.NewChild(60, 0, 40, 20)->GetOrAddComponent<RawImage>();
    half->bitmap = picture.get();
    // Columns 0 to 50 of the 100-wide picture are its first colour, so both edges of this 40 x 20
    // area expect (200, 100, 50).
    half->sourceRect = SourceRect{0, 0, 50, 8};
    // The whole picture, mirrored left to right.
    RawImage* mirrored = window->rootArea.NewChild(110, 0, 40, 20)->GetOrAddComponent<RawImage>();
    mirrored->bitmap = picture.get();
    // Starting at x 100 with width -100 reads the picture right to left, so the area's left edge
    // shows the blue right half.
    mirrored->sourceRect = SourceRect{100, 0, -100, 8};
    // Zero matrix: nothing visible.
    RawImage* hidden = window->rootArea.NewChild(160, 0, 40, 40)->GetOrAddComponent<RawImage>();
    hidden->colorMatrix = ColorMatrixHelper::Zero();
    hidden->MatrixInvalid();
    // Tinted and then greyed: every pixel grey.
    RawImage* grey = window->rootArea.NewChild(60, 50, 40, 20)->GetOrAddComponent<RawImage>();
    grey->bitmap = picture.get();
    grey->colorMatrix = ColorMatrixHelper::CreateColorMatrix(85, 65, 46, 1.0f);
    // Only R, G and B being within 1 of each other is checked below, not a particular shade.
    grey->SetControlMatrix(GreyBlock());
    // An inactive area draws nothing.
    RectangleArea* inactive = window->rootArea.NewChild(0, 60, 40, 40);
    inactive->GetOrAddComponent<RawImage>();
    inactive->SetActive(false);

    window->RedrawWindowContent();
    EXPECT_TRUE(Near(PixelAt(*window, 25, 25), Color::FromArgb(219, 245, 91, 49)));
    EXPECT_TRUE(Near(PixelAt(*window, 62, 10), Color::FromArgb(255, 200, 100, 50)));
    EXPECT_TRUE(Near(PixelAt(*window, 98, 10), Color::FromArgb(255, 200, 100, 50)));
    EXPECT_TRUE(Near(PixelAt(*window, 112, 10), Color::FromArgb(255, 0, 0, 255))); // mirrored: blue first
    EXPECT_TRUE(Near(PixelAt(*window, 148, 10), Color::FromArgb(255, 200, 100, 50)));
    // (180, 20) lies inside the zero-matrix area, (20, 80) inside the inactive one, and (199, 99)
    // inside no area at all.
    EXPECT_EQ(PixelAt(*window, 180, 20).A, 0);
    EXPECT_EQ(PixelAt(*window, 20, 80).A, 0);
    EXPECT_EQ(PixelAt(*window, 199, 99).A, 0); // cleared to transparent
    const Color greyPixel = PixelAt(*window, 62, 60);
    EXPECT_EQ(greyPixel.A, 255);
    EXPECT_LE(std::abs(greyPixel.R - greyPixel.G), 1);
    EXPECT_LE(std::abs(greyPixel.G - greyPixel.B), 1);

    // Disabling darkens every colour channel by 0.6 and keeps alpha; enabling restores.
    BaseWindow::WndProc(window->Handle(), WM_ENABLE, 0, 0);
    // WM_ENABLE with wParam 0 disables the window, so every component gets disabledMatrix: (200,
    // 100, 50) x 0.6 gives (120, 60, 30).
    window->RedrawWindowContent();
    EXPECT_TRUE(Near(PixelAt(*window, 62, 10), Color::FromArgb(255, 120, 60, 30)));
    EXPECT_EQ(half->controlMatrix, window->disabledMatrix);
    EXPECT_EQ(grey->controlMatrix, window->disabledMatrix); // the button look is replaced too
    // Even the inactive area's component has its matrix replaced, although it draws nothing.
    EXPECT_EQ(inactive->GetComponent<RawImage>()->controlMatrix, window->disabledMatrix);
    BaseWindow::WndProc(window->Handle(), WM_ENABLE, 1, 0);
    window->RedrawWindowContent();
    EXPECT_TRUE(Near(PixelAt(*window, 62, 10), Color::FromArgb(255, 200, 100, 50)));
    // Enabling leaves identity, not GreyBlock: the earlier control look is not restored.
    EXPECT_EQ(grey->controlMatrix, ColorMatrixHelper::Identity());
    window->DestroyWindow();
}

TEST(BaseWindowDrawing, TextIsDrawnInWhiteThroughBothMatrices) {
    auto window = TestWindow::Create(200, 60);
    Text* label = window->rootArea.NewChild(0, 0, 200, 60)->GetOrAddComponent<Text>();
    label->SetText(L"WWWW MMMM");
    label->colorMatrix = ColorMatrixHelper::CreateColorMatrix(85, 65, 46, 1.0f);
    label->SetControlMatrix(GreyBlock());
    ARGB brushColour = 0;
    GdipGetSolidFillColor(label->brush.get(), &brushColour);
    // The brush already holds white through both matrices before any draw: the tint (85, 65, 46)
    // through the grey block comes out as (84, 64, 45).
    EXPECT_EQ(brushColour, Color::FromArgb(255, 84, 64, 45).ToArgb());
    window->RedrawWindowContent();
    int opaque = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            const Color pixel = PixelAt(*window, x, y);
            // Only fully opaque pixels are compared; antialiased edges have partial alpha and are
            // skipped.
            if (pixel.A == 255) {
                ++opaque;
                EXPECT_TRUE(Near(pixel, Color::FromArgb(255, 84, 64, 45), 2)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(opaque, 0); // the default GUI font drew something
    window->DestroyWindow();
}

TEST(BaseWindowDrawing, TextReplacedFromAnotherThreadIsReadAndDrawnWhole) {
    // A background task replaces a status line while the UI thread paints it:
    // every read must see one of the values written, never a mixture or freed
    // memory. The values differ in length and live on the heap, so a torn
    // replacement would show.
    auto window = TestWindow::Create(300, 40);
    Text* label = window->rootArea.NewChild(0, 0, 300, 40)->GetOrAddComponent<Text>();
    const std::wstring initial = L"安装中... ";
    // Both values extend the initial text with different lengths, so a read that mixed two of them
    // would match none of the three.
    const std::wstring values[] = {initial + L" 6%" + std::wstring(40, L'.'), initial + L" 100%" + std::wstring(90, L'!')};
    label->SetText(initial);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // The writer alternates between the two values until done is set, racing every read and
        // draw below.
        for (int i = 0; !done; ++i) label->SetText(values[i % 2]);
    });
    int torn = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::wstring seen = label->GetText();
        // The initial text counts as whole, since reads can come before the writer's first
        // SetText.
        if (seen != initial && seen != values[0] && seen != values[1]) ++torn;
        // Every tenth read also draws straight into the buffer's Graphics, so drawing overlaps the
        // replacement as well.
        if (i % 10 == 0) label->Draw(*window->BufferGraphics());
    }
    done = true;
    writer.join();
    EXPECT_EQ(torn, 0);
    window->DestroyWindow();
}

TEST(BaseWindowDrawing, AHeldTextIsWhatPaintsShowWhileItIsReplaced) {
    auto window = TestWindow::Create(200, 30);
    Text* label = window->rootArea.NewChild(0, 0, 200, 30)->GetOrAddComponent<Text>();
    // With a text, frameOf shows that text alone; with nullptr it repaints whatever Text draws
    // now. Either way it returns every pixel, row by row.
    const auto frameOf = [&](const std::wstring* shownAlone) {
        if (shownAlone != nullptr) label->SetText(*shownAlone);
        window->RedrawWindowContent();
        std::vector<ARGB> pixels;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 200; ++x) pixels.push_back(PixelAt(*window, x, y).ToArgb());
        return pixels;
    };
    const std::wstring first = L"安装中...  29%";
    const std::wstring second = L"安装中...  51%";
    const std::vector<ARGB> firstFrame = frameOf(&first);
    const std::vector<ARGB> secondFrame = frameOf(&second);
    // If the two texts painted alike, the frame comparisons below would prove nothing.
    ASSERT_NE(firstFrame, secondFrame);

    label->SetText(first);
    label->Hold();
    label->SetText(second);
    // GetText returns the newest text even while a hold keeps the older one on screen.
    EXPECT_EQ(label->GetText(), second);
    EXPECT_TRUE(frameOf(nullptr) == firstFrame) << "a paint after the hold shows the newer text";
    // A second hold takes the current text, so paints then show the second one.
    label->Hold();
    EXPECT_TRUE(frameOf(nullptr) == secondFrame) << "a new hold keeps the older text";
    window->DestroyWindow();
}

// The DPI scale with the back buffer and window size expected at that scale.
struct ScaleCase {
    float scale;
    int width;
    int height;
};

// Names each case by its scale in gtest's failure messages.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << "scale " << c.scale; }

class PhysicalSizeTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PhysicalSizeTest, BackBufferAndWindowTakeTheRoundedPhysicalSize) {
    auto window = TestWindow::Create(752, 458);
    window->SetDpiScale(GetParam().scale);
    UINT width = 0;
    UINT height = 0;
    // 752 x 1.25 = 940 and 752 x 1.75 = 1316 are exact, so only the heights test the rounding.
    GdipGetImageWidth(window->BackBuffer(), &width);
    GdipGetImageHeight(window->BackBuffer(), &height);
    EXPECT_EQ(static_cast<int>(width), GetParam().width);
    EXPECT_EQ(static_cast<int>(height), GetParam().height);
    EXPECT_EQ(window->rootArea.Rect(), (IntRect{0, 0, 752, 458})); // layout stays logical
    window->RedrawWindowContent();
    RECT rect{};
    ::GetWindowRect(window->Handle(), &rect);
    EXPECT_EQ(rect.right - rect.left, GetParam().width);
    EXPECT_EQ(rect.bottom - rect.top, GetParam().height);
    window->DestroyWindow();
}

// 458 x 1.25 = 572.5 and 458 x 1.75 = 801.5: halves go to the even neighbour.
INSTANTIATE_TEST_SUITE_P(Scales, PhysicalSizeTest,
                         ::testing::Values(ScaleCase{1.0f, 752, 458}, ScaleCase{1.25f, 940, 572},
                                           ScaleCase{1.75f, 1316, 802}, ScaleCase{2.0f, 1504, 916}),
                         [](const auto& info) { return "Scale" + std::to_string(static_cast<int>(info.param.scale * 100)); });

TEST(BaseWindowDrawing, SmallScaleChangesKeepTheBackBufferAndTinyWindowsGetOnePixel) {
    auto window = TestWindow::Create(10, 10);
    Gdiplus::GpBitmap* before = window->BackBuffer();
    // A change of 0.0009 keeps both the back buffer and the reported scale.
    window->SetDpiScale(1.0009f);
    EXPECT_EQ(window->BackBuffer(), before);
    EXPECT_EQ(window->DpiScale(), 1.0f);
    window->SetDpiScale(0.01f); // 0.1 rounds to 0: raised to 1
    UINT width = 0;
    GdipGetImageWidth(window->BackBuffer(), &width);
    EXPECT_EQ(width, 1u);
    // A zero length is raised to one pixel as well.
    EXPECT_EQ(BaseWindow::PhysicalLength(0, 1.0f), 1);
    window->DestroyWindow();
}

} // namespace
