// One keystroke in the text field holding a 260-character install path, in a
// window shaped like the installer's: the edit itself (the key's handling with
// its remeasuring and keeping the caret in view, then the character), and the
// full redraw that follows, against the same frame drawn and presented with
// plain drawing-library calls in the same run. Keystrokes alternate between a
// typed letter and Backspace, so the path keeps its length. Prints times and the
// share of the edit in the plain frame.
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ColorMatrixHelper.h"
#include "FontMgr.h"
#include "InputField.h"
#include "RawImage.h"
#include "ToolkitBench.h"

using namespace TavlenLauncher;
using namespace TavlenLauncher::Bench;
using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// The plain frame and the toolkit window share these sizes, so both draw the same logical area.
constexpr int kWidth = BenchWindow::Width;
constexpr int kHeight = BenchWindow::Height;
// The field's rectangle in logical units; the plain frame clips its text to it and places the
// caret line from its right edge.
const IntRect kField{96, 402, 560, 24};
// Registered once in main before either Measure creates a window of this class.
constexpr const wchar_t* kClassName = L"SkarnKeystrokeBench";

// An opaque gradient with blue fixed at 0x50: red grows with x and green with y from 0 to 59, e.g.
// at x = 751, 751 * 60 / 752 = 59.
UniqueGpBitmap Background() {
    return FilledBitmap(kWidth, kHeight, [](int x, int y) {
        return 0xFF000000u | ((x * 60 / kWidth) << 16) | ((y * 60 / kHeight) << 8) | 0x50u;
    });
}

// A 260-character path: Chinese folders and Latin names, as users install to.
std::wstring LongPath() {
    // Parts are appended, each followed by a separator, until the length reaches 260; resize then
    // cuts the last part so exactly 260 characters remain.
    std::wstring path = L"D:\\";
    const wchar_t* parts[] = {L"\x6E38\x620F", L"Skarn Launcher", L"\x542F\x52A8\x5668\x6587\x4EF6", L"Program Data",
                              L"\x7528\x6237\x8D44\x6599"};
    for (int i = 0; path.size() < 260; ++i) {
        path += parts[i % 5];
        path += L'\\';
    }
    path.resize(260);
    return path;
}

// The same frame with plain calls: the background, the field's text, the caret
// and the presentation.
struct PlainFrame {
    // Borrowed from Measure's background bitmap and the field's font; the frame holds its own
    // brush, format and pen.
    GpBitmap* background;
    GpFont* font;
    UniqueGpSolidFill brush;
    UniqueGpStringFormat format;
    UniqueGpPen pen;

    PlainFrame(GpBitmap* background, GpFont* font, ARGB colour) : background(background), font(font) {
        GpSolidFill* fill = nullptr;
        ThrowIfFailed(GdipCreateSolidFill(colour, &fill));
        brush.reset(fill);
        GpStringFormat* generic = nullptr;
        ThrowIfFailed(GdipStringFormatGetGenericTypographic(&generic));
        GpStringFormat* copy = nullptr;
        ThrowIfFailed(GdipCloneStringFormat(generic, &copy));
        format.reset(copy);
        // The flag is set on the clone, leaving the library's generic typographic format as it
        // was; NoWrap keeps the long path on one line.
        GdipSetStringFormatFlags(copy, StringFormatFlagsNoWrap);
        GpPen* line = nullptr;
        ThrowIfFailed(GdipCreatePen1(0xFFFFFFFF, 1.0f, UnitWorld, &line));
        pen.reset(line);
    }

    void Draw(HWND hwnd, GpBitmap* buffer, GpGraphics* graphics, const std::wstring& text, int scroll) {
        // Zero alpha: the buffer starts transparent before the background is drawn over it.
        GdipGraphicsClear(graphics, 0x00FFFFFF);
        GdipDrawImageRectRectI(graphics, background, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, UnitPixel, nullptr,
                               nullptr, nullptr);
        GdipSetClipRectI(graphics, kField.X, kField.Y, kField.Width, kField.Height, CombineModeReplace);
        // Shifted left by the field's scroll offset and 100000 units wide so the layout never
        // wraps or cuts the text; only the clip limits it to the field, showing the slice the
        // field shows.
        const RectF layout(static_cast<REAL>(kField.X - scroll), static_cast<REAL>(kField.Y), 100000.0f,
                           static_cast<REAL>(kField.Height));
        GdipDrawString(graphics, text.c_str(), static_cast<INT>(text.size()), font, &layout, format.get(), brush.get());
        // The caret line sits at a fixed x, 20 units inside the field's right edge, whatever the
        // scroll offset.
        GdipDrawLineI(graphics, pen.get(), kField.X + kField.Width - 20, kField.Y, kField.X + kField.Width - 20,
                      kField.Y + kField.Height);
        // Reset before presenting, so the next frame's clear and background cover the whole buffer
        // again.
        GdipResetClip(graphics);
        Present(hwnd, buffer);
    }
};

void Measure(float scale) {
    UniqueGpBitmap background = Background();
    auto window = std::make_shared<BenchWindow>(kClassName);
    window->CreateWindow(L"bench");
    window->SetDpiScale(scale);
    RawImage* image = window->rootArea.NewChild(AnchorPresets::StretchAll)->GetOrAddComponent<RawImage>();
    image->bitmap = background.get();
    InputField* field =
        window->rootArea.NewChild(kField.X, kField.Y, kField.Width, kField.Height)->GetOrAddComponent<InputField>();
    field->font = FontMgr::GetFont(14, "");
    field->colorMatrix = ColorMatrixHelper::CreateColorMatrix(247, 252, 252, 1.0f);
    field->MatrixInvalid();
    std::size_t changes = 0;
    // Adds the text's length at each change; only whether the sum is zero is read, at the end, to
    // report that no edit reached the field.
    field->onTextChanged = [&](const std::wstring& text) { changes += text.size(); };
    const std::wstring path = LongPath();
    field->SetText(path);
    // With the caret at the end, a typed letter appends to make 261 characters and the Backspace
    // after it returns to 260.
    field->caret = static_cast<int>(path.size());
    field->caretVisible = true; // steady: no blink task runs during the measurement
    EventSystem& es = window->eventSystem;
    window->ShowWindow();

    // A separate buffer with the window's size and transform, so the plain frame never draws into
    // the window's own back buffer.
    const PlainCanvas canvas(*window);
    GpBitmap* plainBuffer = canvas.buffer.get();
    GpGraphics* plainGraphics = canvas.graphics.get();
    // White passed through the field's control matrix and then its colour matrix gives the plain
    // text the colour the field's matrices produce.
    const std::array<TavlenLauncher::ColorMatrix, 2> matrices{field->controlMatrix, field->colorMatrix};
    const ARGB textColour =
        ColorMatrixHelper::ApplyColorMatrixDirectly(TavlenLauncher::Color::FromArgb(0xFFFFFFFFu), matrices).ToArgb();
    PlainFrame plain(background.get(), field->font, textColour);

    // Flips on every keystroke; an even number of keystrokes leaves the text and this flag where
    // they began.
    bool typeNext = true;
    const auto keystroke = [&] {
        if (typeNext) {
            field->OnKeyDown(es, 'A'); // the key's tail: remeasure, keep the caret in view
            field->OnChar(es, 'a');    // the character itself
        } else {
            field->OnKeyDown(es, InputField::VkBack);
            field->OnChar(es, 8);
        }
        typeNext = !typeNext;
    };

    constexpr int kRounds = 25;
    constexpr int kPerRound = 10;
    // Six warm-up keystrokes, an even number, leave 260 characters with a letter due next, and
    // each one also warms the redraw and the plain frame.
    for (int warm = 0; warm < 6; ++warm) {
        keystroke();
        window->RedrawWindowContent();
        plain.Draw(window->Handle(), plainBuffer, plainGraphics, field->textBuffer, field->scrollOffset);
    }
    std::vector<double> edits, redraws, plains;
    for (int round = 0; round < kRounds; ++round) {
        double edit = 0.0;
        double redraw = 0.0;
        // Ten keystrokes per round, an even number, each with its edit and redraw timed apart; the
        // round's averages become one sample each.
        for (int i = 0; i < kPerRound; ++i) {
            const double start = Now();
            keystroke();
            const double edited = Now();
            window->RedrawWindowContent();
            const double drawn = Now();
            edit += edited - start;
            redraw += drawn - edited;
        }
        edits.push_back(edit / kPerRound);
        redraws.push_back(redraw / kPerRound);
        const double start = Now();
        for (int i = 0; i < kPerRound; ++i) {
            // Drawn with the text and scroll offset the field holds after the round, so the plain
            // frame shows the same slice of the path.
            plain.Draw(window->Handle(), plainBuffer, plainGraphics, field->textBuffer, field->scrollOffset);
        }
        plains.push_back((Now() - start) / kPerRound);
    }
    const double editMs = Median(edits) * 1000.0;
    const double redrawMs = Median(redraws) * 1000.0;
    const double plainMs = Median(plains) * 1000.0;
    std::printf("scale %.2f (%ux%u physical), %zu-character path, text width %d, scroll %d:\n", scale,
                canvas.width, canvas.height, path.size(), field->textWidth, field->scrollOffset);
    std::printf("  edit (key, remeasure, caret in view, character) median %.3f ms (best %.3f)\n", editMs,
                Best(edits) * 1000.0);
    std::printf("  full redraw                                      median %.3f ms (best %.3f)\n", redrawMs,
                Best(redraws) * 1000.0);
    std::printf("  plain GDI+ frame                                 median %.3f ms (best %.3f)\n", plainMs,
                Best(plains) * 1000.0);
    // The share is editMs / plainMs: a 0.2 ms edit over a 4 ms plain frame prints 5.0 %, and with
    // a 5 ms redraw the keystroke is 5.2 ms, printed as 1.30x.
    std::printf("  the edit adds %.1f %% to the plain frame (median; %.1f %% of bests); keystroke %.3f ms = %.2fx "
                "the plain frame\n",
                100.0 * editMs / plainMs, 100.0 * Best(edits) / Best(plains), editMs + redrawMs,
                (editMs + redrawMs) / plainMs);
    if (changes == 0) {
        std::printf("  (no edit reached the field)\n");
    }
    window->DestroyWindow();
}

} // namespace

int main() {
    // The class is registered once for both runs; each Measure makes and destroys its own window,
    // at scale 1 and then at scale 2.
    BaseWindow::RegisterToolkitClass(kClassName, nullptr);
    Measure(1.0f);
    Measure(2.0f);
    return 0;
}
