// The text field drawn into a real window's back buffer and read back: the
// selection's opaque blue, white text, the caret in its two blink phases, the
// composition with its underline, clipping to the field, the tint, at scales 1,
// 1.5 and 2; its GDI fonts and widths against GDI itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "ColorMatrixHelper.h"
#include "DpiAwareFontHelper.h"
#include "FloatConvert.h"
#include "FontMgr.h"
#include "GdiTextMeasurer.h"
#include "GdiTextRuns.h"
#include "InputField.h"
#include "RawImage.h"
#include "TestWindow.h"
#include "Text.h"

using namespace TavlenLauncher;
using namespace TavlenLauncher::Testing;
using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr ARGB kBlue = 0xFF0000FF;
constexpr ARGB kWhite = 0xFFFFFFFF;
const IntRect kField{20, 30, 200, 24};
const std::wstring kChinesePath = L"C:\\\x6E38\x620F\\Skarn\\\x542F\x52A8";

int Physical(int logical, float scale) {
    return FloatConvert::RoundToInt32(static_cast<float>(logical) * scale);
}

struct Window {
    std::shared_ptr<TestWindow> window;
    InputField* field;
    float scale;
    IntRect at;

    explicit Window(float scale, IntRect at = kField) : scale(scale), at(at) {
        window = TestWindow::Create(320, 100);
        window->SetDpiScale(scale);
        RawImage* background = window->rootArea.GetOrAddComponent<RawImage>();
        background->colorMatrix = ColorMatrixHelper::CreateColorMatrix(40, 44, 52, 1.0f);
        background->MatrixInvalid();
        field = window->rootArea.NewChild(at.X, at.Y, at.Width, at.Height)->GetOrAddComponent<InputField>();
        field->font = FontMgr::GetFont(14, "");
    }
    ~Window() { window->DestroyWindow(); }

    // Draws a frame and keeps a copy of its pixels: reading them one call at a time is slow.
    void Redraw() {
        window->RedrawWindowContent();
        Snapshot();
    }
    void Snapshot() {
        UINT width = 0;
        UINT height = 0;
        GdipGetImageWidth(window->BackBuffer(), &width);
        GdipGetImageHeight(window->BackBuffer(), &height);
        GpRect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
        BitmapData data{};
        ThrowIfFailed(GdipBitmapLockBits(window->BackBuffer(), &all, ImageLockModeRead, PixelFormat32bppARGB, &data));
        frameWidth = static_cast<int>(width);
        frameHeight = static_cast<int>(height);
        frame.assign(width * height, 0);
        for (UINT y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const ARGB*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
            std::copy(row, row + width, frame.begin() + y * width);
        }
        GdipBitmapUnlockBits(window->BackBuffer(), &data);
    }
    ARGB At(int x, int y) const {
        if (x < 0 || y < 0 || x >= frameWidth || y >= frameHeight) {
            return 0;
        }
        return frame[static_cast<std::size_t>(y) * frameWidth + x];
    }
    std::vector<ARGB> frame;
    int frameWidth = 0;
    int frameHeight = 0;
    ARGB Background() const { return At(1, 1); }
    // Widths as the field measures them on this window.
    int TextWidth(int index) {
        GdiTextMeasurer measurer(window->BufferGraphics(), field->font);
        return field->GetTextWidth(measurer, index);
    }
    int StrWidth(const std::wstring& s) {
        GdiTextMeasurer measurer(window->BufferGraphics(), field->font);
        return InputField::GetStrWidth(measurer, s, 0, static_cast<int>(s.size()));
    }
    // Physical rows of the field, top inclusive, bottom exclusive, and its columns likewise.
    int Top() const { return Physical(at.Y, scale); }
    int Bottom() const { return Physical(at.Y + at.Height, scale); }
    int Left() const { return Physical(at.X, scale); }
    int Right() const { return Physical(at.X + at.Width, scale); }
    int CountInRect(int left, int top, int right, int bottom, ARGB colour) const {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                count += At(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }
    // Rows of the field in which the column is exactly the colour.
    int RowsOfColour(int column, ARGB colour) const { return CountInRect(column, Top(), column + 1, Bottom(), colour); }
    // Rows of the field that the caret's one-pixel white line fills at logical
    // x. The drawing library puts the line at x × scale, which at a fractional
    // scale falls between two physical columns; the fuller of them counts.
    int CaretRows(int logicalX) const {
        const int column = Physical(logicalX, scale);
        return std::max(RowsOfColour(column - 1, kWhite), RowsOfColour(column, kWhite));
    }
    // Pixels of the frame inside (first) and outside (second) the field's
    // physical rectangle that differ from an earlier frame.
    std::pair<int, int> ChangedSince(const std::vector<ARGB>& earlier) const {
        const int left = Left();
        const int right = Right();
        std::pair<int, int> changed{0, 0};
        for (int y = 0; y < frameHeight; ++y) {
            for (int x = 0; x < frameWidth; ++x) {
                if (frame[static_cast<std::size_t>(y) * frameWidth + x] != earlier[static_cast<std::size_t>(y) * frameWidth + x]) {
                    const bool inside = x >= left && x < right && y >= Top() && y < Bottom();
                    ++(inside ? changed.first : changed.second);
                }
            }
        }
        return changed;
    }
};

class FieldDrawing : public ::testing::TestWithParam<float> {};

TEST_P(FieldDrawing, SelectionIsOpaqueBlueWithWhiteTextAndHidesTheCaret) {
    Window w(GetParam());
    w.field->SetText(kChinesePath);
    w.field->selectionAnchor = 6;
    w.field->selectionEnd = 2;
    w.field->caret = 2;
    w.field->caretVisible = true;
    w.Redraw();

    const int x1 = w.TextWidth(2);
    const int x2 = w.TextWidth(6);
    ASSERT_LT(x1, x2);
    const int left = Physical(kField.X + x1, w.scale);
    const int right = Physical(kField.X + x2, w.scale);
    const int area = (right - left) * (w.Bottom() - w.Top());
    const int blue = w.CountInRect(left, w.Top(), right, w.Bottom(), kBlue);
    const int white = w.CountInRect(left, w.Top(), right, w.Bottom(), kWhite);
    EXPECT_GT(blue, area / 2);
    EXPECT_GT(white, 0) << "the selected characters are drawn over the fill";
    // Every pixel of the selection is opaque, and blue or white text's neutral
    // shades over it (GDI's smoothing of glyph edges), never the background.
    for (int y = w.Top(); y < w.Bottom(); ++y) {
        for (int x = left; x < right; ++x) {
            const ARGB c = w.At(x, y);
            ASSERT_EQ(c >> 24, 0xFFu) << x << "," << y;
            const int red = (c >> 16) & 0xFF;
            const int green = (c >> 8) & 0xFF;
            const int blue = c & 0xFF;
            ASSERT_LE(std::abs(red - green), 2) << x << "," << y << std::hex << " 0x" << c;
            ASSERT_GE(blue + 2, red) << x << "," << y << std::hex << " 0x" << c;
        }
    }
    // No blue outside it, and no caret while something is selected.
    EXPECT_EQ(w.CountInRect(0, 0, left - 1, Physical(100, w.scale), kBlue), 0);
    EXPECT_EQ(w.CountInRect(right + 1, 0, Physical(320, w.scale), Physical(100, w.scale), kBlue), 0);
    EXPECT_LT(w.CaretRows(kField.X + w.TextWidth(2) + 1), w.Bottom() - w.Top());
}

TEST_P(FieldDrawing, TheCaretShowsAndHidesWithItsBlinkPhase) {
    Window w(GetParam());
    w.field->SetText(kChinesePath);
    w.field->caret = 3; // between ":" and "\"
    const int x = kField.X + w.TextWidth(3) + 1;
    const int column = Physical(x, w.scale);
    const int rows = w.Bottom() - w.Top();

    w.field->caretVisible = true;
    w.Redraw();
    EXPECT_EQ(w.CaretRows(x), rows) << "a white line the field's height";
    for (const int c : {column - 1, column}) {
        EXPECT_NE(w.At(c, w.Top() - 1), kWhite);
        EXPECT_NE(w.At(c, w.Bottom()), kWhite);
    }

    w.field->caretVisible = false;
    w.Redraw();
    EXPECT_LT(w.CaretRows(x), rows / 2);
}

TEST_P(FieldDrawing, ACompositionSitsAtTheCaretUnderlinedAndTheTextMovesAside) {
    Window w(GetParam());
    w.field->SetText(L"C:\\Skarn");
    w.field->caret = 3;
    w.field->composition = L"\x6E38\x620F";
    w.field->caretVisible = true;
    w.Redraw();

    const int caretX = w.TextWidth(3);
    const int compositionWidth = w.StrWidth(w.field->composition);
    ASSERT_GT(compositionWidth, 10);
    // The underline on the field's last row, under the composition only (a
    // one-pixel line, which at a fractional scale falls on the fuller of two
    // physical rows, like the caret).
    const int from = Physical(kField.X + caretX, w.scale);
    const int to = Physical(kField.X + caretX + compositionWidth, w.scale);
    const int last = Physical(kField.Y + kField.Height - 1, w.scale);
    const int row = w.CountInRect(from + 1, last - 1, to - 1, last, kWhite) >
                            w.CountInRect(from + 1, last, to - 1, last + 1, kWhite)
                        ? last - 1
                        : last;
    EXPECT_EQ(w.CountInRect(from + 1, row, to - 1, row + 1, kWhite), to - from - 2);
    EXPECT_EQ(w.CountInRect(Physical(kField.X, w.scale), row, from - 2, row + 1, kWhite), 0);
    // The composition's own glyphs above it.
    EXPECT_GT(w.CountInRect(from, w.Top(), to, row - 1, kWhite), 0);
    // The caret right after the composition.
    EXPECT_EQ(w.CaretRows(kField.X + caretX + compositionWidth + 1), w.Bottom() - w.Top());

    // The rest of the text starts after the composition: from there on the field
    // shows "Skarn" as it is drawn alone from that place (moved there by a
    // scroll to the left), not from the caret under the composition.
    w.field->caretVisible = false;
    w.Redraw();
    const std::vector<ARGB> composed = w.frame;
    w.field->SetText(L"Skarn");
    w.field->composition.clear();
    w.field->scrollOffset = -(caretX + compositionWidth);
    w.Redraw();
    const int restStart = Physical(kField.X + caretX + compositionWidth, w.scale) + 2;
    const int right = Physical(kField.X + kField.Width, w.scale);
    int differing = 0;
    for (int y = w.Top(); y < row; ++y) {
        for (int x = restStart; x < right; ++x) {
            differing += composed[static_cast<std::size_t>(y) * w.frameWidth + x] != w.At(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(w.CountInRect(restStart, w.Top(), right, row, kWhite), 10);
}

TEST_P(FieldDrawing, NothingIsDrawnOutsideTheField) {
    Window w(GetParam());
    std::wstring longPath = L"D:\\";
    for (int i = 0; i < 30; ++i) {
        longPath += L"\x6E38\x620F\\Skarn\\";
    }
    w.field->SetText(longPath);
    w.field->caret = static_cast<int>(longPath.size());
    w.field->scrollOffset = 40;
    w.field->composition = L"zz";
    w.field->caretVisible = true;
    w.Redraw();
    const ARGB background = w.Background();
    const int left = Physical(kField.X, w.scale);
    const int right = Physical(kField.X + kField.Width, w.scale);
    const int height = Physical(100, w.scale);
    const int width = Physical(320, w.scale);
    int stray = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= left && x < right && y >= w.Top() && y < w.Bottom();
            if (!inside && w.At(x, y) != background) {
                ++stray;
            }
        }
    }
    EXPECT_EQ(stray, 0);
    EXPECT_GT(w.CountInRect(left, w.Top(), right, w.Bottom(), kWhite), 0);
}

// The text goes out through GDI, clipped on the device context to the field's
// physical rectangle of its own: here the drawing context has no clip that
// could hide a wider one. Runs cross each edge of a field whose edges fall
// between physical pixels at a fractional scale, where each is rounded half to
// even (31.5 to 32, 46.5 to 46).
TEST_P(FieldDrawing, TheTextIsClippedToTheFieldOnTheDeviceContext) {
    const IntRect at{21, 31, 199, 23};
    Window w(GetParam(), at);
    w.Redraw();
    const std::vector<ARGB> empty = w.frame;
    const std::wstring text = L"WWW\x6E38\x620F" + std::wstring(40, L'W');
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    {
        GdiTextMeasurer measurer(w.window->BufferGraphics(), w.field->font);
        GdiTextRuns runs(*w.window->BufferGraphics(), measurer, at);
        runs.Draw(text, 0, length, RGB(255, 255, 255), at.X - 13, at.Y - 9);
        runs.Draw(text, 0, length, RGB(255, 255, 255), at.X - 13, at.Y + at.Height - 6);
    }
    w.Snapshot();
    const auto [inside, outside] = w.ChangedSince(empty);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 0);
    // Ink up to each edge, so that a wider clip would have shown it beyond.
    const auto changedIn = [&](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                count += w.At(x, y) != empty[static_cast<std::size_t>(y) * w.frameWidth + x] ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(changedIn(w.Left(), w.Top(), w.Left() + 1, w.Bottom()), 0) << "left edge";
    EXPECT_GT(changedIn(w.Right() - 1, w.Top(), w.Right(), w.Bottom()), 0) << "right edge";
    EXPECT_GT(changedIn(w.Left(), w.Top(), w.Right(), w.Top() + 1), 0) << "top edge";
    EXPECT_GT(changedIn(w.Left(), w.Bottom() - 1, w.Right(), w.Bottom()), 0) << "bottom edge";
}

TEST_P(FieldDrawing, AScrolledOutCaretStaysAtTheLeftEdgeAndASelectionIsClipped) {
    Window w(GetParam());
    w.field->SetText(kChinesePath + kChinesePath + kChinesePath);
    w.field->caret = 0;
    w.field->scrollOffset = 30;
    w.field->caretVisible = true;
    w.Redraw();
    EXPECT_EQ(w.CaretRows(kField.X + 1), w.Bottom() - w.Top());

    // A selection from before the view to beyond it fills exactly the field's width.
    w.field->selectionAnchor = 1;
    w.field->selectionEnd = static_cast<int>(w.field->textBuffer.size());
    w.Redraw();
    const int left = Physical(kField.X, w.scale);
    const int right = Physical(kField.X + kField.Width, w.scale);
    EXPECT_EQ(w.At(left, w.Top()), kBlue);
    EXPECT_EQ(w.At(right - 1, w.Top()), kBlue);
    EXPECT_EQ(w.At(right, w.Top()), w.Background());
    EXPECT_EQ(w.At(left - 1, w.Top()), w.Background());
}

INSTANTIATE_TEST_SUITE_P(Scales, FieldDrawing, ::testing::Values(1.0f, 1.5f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return "Percent" + std::to_string(static_cast<int>(info.param * 100));
                         });

// Only the text follows the tint and the window's disabled look; the selection,
// the caret and the composition keep their fixed colours.
TEST(FieldDrawingLook, TheTintReachesTheTextOnly) {
    Window w(1.0f);
    w.field->colorMatrix = ColorMatrixHelper::CreateColorMatrix(247, 252, 252, 1.0f);
    w.field->MatrixInvalid();
    w.field->SetText(L"WWWW MMMM HHHH");
    const auto textColour = [&] {
        const std::array<TavlenLauncher::ColorMatrix, 2> matrices{w.field->controlMatrix, w.field->colorMatrix};
        return ColorMatrixHelper::ApplyColorMatrixDirectly(TavlenLauncher::Color::FromArgb(kWhite), matrices).ToArgb();
    };
    const auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        w.field->selectionAnchor = 10;
        w.field->selectionEnd = 14;
        w.Redraw();
        const int unselectedRight = kField.X + w.TextWidth(9);
        EXPECT_GT(w.CountInRect(kField.X, w.Top(), unselectedRight, w.Bottom(), textColour()), 10);
        EXPECT_EQ(w.CountInRect(kField.X, w.Top(), unselectedRight, w.Bottom(), kWhite), 0);
        EXPECT_GT(w.CountInRect(kField.X + w.TextWidth(10), w.Top(), kField.X + w.TextWidth(14), w.Bottom(), kBlue), 50);
        // The caret stays white.
        w.field->selectionAnchor = w.field->selectionEnd = -1;
        w.field->caret = 4;
        w.field->caretVisible = true;
        w.Redraw();
        EXPECT_EQ(w.RowsOfColour(kField.X + w.TextWidth(4) + 1, kWhite), kField.Height);
        w.field->caretVisible = false;
    };
    EXPECT_NE(textColour(), kWhite);
    check("tinted");
    BaseWindow::WndProc(w.window->Handle(), WM_ENABLE, 0, 0); // the window's darkened look
    EXPECT_EQ(w.field->controlMatrix, w.window->disabledMatrix);
    check("disabled window");
}

// The pen advances by each character's full width (A + B + C) in the font made
// for the physical DPI: drawn with plain GDI at those positions, the same text
// gives the same pixels.
TEST(FieldDrawingLook, CharactersAdvanceByTheirFullWidthsAtAnyScale) {
    for (const float scale : {1.0f, 1.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        const std::wstring text = L"W.i\x6E38" L"A \x620F" L"j";
        Window w(scale);
        w.field->SetText(text);
        w.Redraw();
        const std::vector<ARGB> drawn = w.frame;

        // The same frame without the field's text, and the text put in with plain GDI.
        w.field->SetText(L"");
        w.window->RedrawWindowContent();
        {
            GdiTextMeasurer measurer(w.window->BufferGraphics(), w.field->font);
            HDC dc = nullptr;
            ASSERT_EQ(GdipGetDC(w.window->BufferGraphics()->Get(), &dc), Ok);
            const int saved = ::SaveDC(dc);
            HRGN clip = ::CreateRectRgn(Physical(kField.X, scale), Physical(kField.Y, scale),
                                        Physical(kField.X + kField.Width, scale),
                                        Physical(kField.Y + kField.Height, scale));
            ::SelectClipRgn(dc, clip);
            ::SelectObject(dc, measurer.Font());
            ::SetTextColor(dc, RGB(255, 255, 255));
            ::SetBkMode(dc, TRANSPARENT);
            int pen = Physical(kField.X, scale);
            for (wchar_t ch : text) {
                ABC abc{};
                ASSERT_TRUE(::GetCharABCWidthsW(dc, ch, ch, &abc));
                ::TextOutW(dc, pen, Physical(kField.Y, scale), &ch, 1);
                pen += abc.abcA + static_cast<int>(abc.abcB) + abc.abcC;
            }
            ::RestoreDC(dc, saved);
            ::DeleteObject(clip);
            GdipReleaseDC(w.window->BufferGraphics()->Get(), dc);
        }
        w.Snapshot();
        ASSERT_EQ(drawn.size(), w.frame.size());
        int differing = 0;
        int white = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            differing += drawn[i] != w.frame[i] ? 1 : 0;
            white += drawn[i] == kWhite ? 1 : 0;
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(white, 0);
    }
}

// A measured string counts every full advance but the last character's trailing space.
TEST(FieldMeasuring, APairIsTheFirstFullAdvanceAndTheSecondsInk) {
    for (const float scale : {1.0f, 1.5f}) {
        Window w(scale);
        GdiTextMeasurer measurer(w.window->BufferGraphics(), w.field->font);
        EXPECT_EQ(measurer.Scale(), scale);
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, measurer.Font());
        for (const std::wstring pair : {L"Wj", L"f\x6E38", L"ab"}) {
            ABC first{}, second{};
            ASSERT_TRUE(::GetCharABCWidthsW(dc, pair[0], pair[0], &first));
            ASSERT_TRUE(::GetCharABCWidthsW(dc, pair[1], pair[1], &second));
            const int physical = first.abcA + static_cast<int>(first.abcB) + first.abcC + second.abcA +
                                 static_cast<int>(second.abcB);
            EXPECT_EQ(InputField::GetStrWidth(measurer, pair, 0, 2),
                      FloatConvert::RoundToInt32(static_cast<float>(physical) / scale));
        }
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
    }
}

TEST(FieldMeasuring, WithoutAFontTheFieldMeasuresAndDrawsInTheDefaultGuiFont) {
    Window w(1.0f);
    w.field->font = nullptr;
    w.field->SetText(L"Skarn");
    w.field->caretVisible = false;
    w.Redraw();
    GdiTextMeasurer measurer(w.window->BufferGraphics(), Text::DefaultFont());
    EXPECT_GT(w.field->GetTextWidth(measurer, 5), 10);
    EXPECT_GT(w.CountInRect(kField.X, w.Top(), kField.X + kField.Width, w.Bottom(), kWhite), 0);
    // The tail measures in the same font.
    w.field->OnKeyDown(w.window->eventSystem, 0x26);
    EXPECT_EQ(w.field->textWidth, w.field->GetTextWidth(measurer, 5));
}

struct FontCase {
    float size;
    Unit unit;
    int style;
    float dpi;
    LONG height;
    LONG weight;
    BYTE italic, underline, strikeOut;
};

TEST(DpiAwareFontHelper, LogFontFollowsSizeDpiAndStyle) {
    GpFontFamily* family = nullptr;
    ASSERT_EQ(GdipGetFamily(Text::DefaultFont(), &family), Ok);
    WCHAR familyName[LF_FACESIZE] = {};
    GdipGetFamilyName(family, familyName, ::GetUserDefaultUILanguage());
    const FontCase cases[] = {
        {12.0f, UnitPoint, FontStyleRegular, 96.0f, -16, 400, 0, 0, 0},  // 16.5 truncated
        {10.5f, UnitPoint, FontStyleBold, 144.0f, -21, 700, 0, 0, 0},    // 21.5 truncated
        {14.0f, UnitPixel, FontStyleItalic | FontStyleUnderline, 96.0f, -14, 400, 1, 1, 0},
        {14.0f, UnitPixel, FontStyleStrikeout, 192.0f, -28, 400, 0, 0, 1},
        {14.0f, UnitPixel, FontStyleRegular, 120.0f, -18, 400, 0, 0, 0}, // 17.5 + 0.5 = 18
        {1.0f, UnitInch, FontStyleBoldItalic, 96.0f, -96, 700, 1, 0, 0},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " unit " << c.unit << " at " << c.dpi);
        GpFont* font = nullptr;
        ASSERT_EQ(GdipCreateFont(family, c.size, c.style, c.unit, &font), Ok);
        const LOGFONTW built = DpiAwareFontHelper::GetLogFontForDpi(font, c.dpi);
        EXPECT_EQ(built.lfHeight, c.height);
        EXPECT_EQ(built.lfWidth, 0);
        EXPECT_EQ(built.lfWeight, c.weight);
        EXPECT_EQ(built.lfItalic, c.italic);
        EXPECT_EQ(built.lfUnderline, c.underline);
        EXPECT_EQ(built.lfStrikeOut, c.strikeOut);
        EXPECT_EQ(built.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(built.lfQuality, 0);
        EXPECT_STREQ(built.lfFaceName, familyName);
        // The handle is a font of exactly that description.
        const DpiAwareFontHelper::FontHandle handle = DpiAwareFontHelper::GetHfontForDpi(font, c.dpi);
        ASSERT_TRUE(handle);
        LOGFONTW back{};
        ASSERT_EQ(::GetObjectW(handle.get(), sizeof(back), &back), static_cast<int>(sizeof(back)));
        EXPECT_EQ(back.lfHeight, c.height);
        EXPECT_EQ(back.lfWeight, c.weight);
        EXPECT_STREQ(back.lfFaceName, familyName);
        GdipDeleteFont(font);
    }
    GdipDeleteFontFamily(family);
}

} // namespace
