// The product's embedded resources: every name the program uses is there, in
// the kind and pixel size its layouts are drawn for, and the typeface yields the
// family its file declares.
#include "FontMgr.h"
#include "ResMgr.h"
#include "product_font_family.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using TavlenLauncher::FontMgr;
using TavlenLauncher::ResMgr;
using namespace Gdiplus::DllExports;

// Each named bitmap must load from the embedded resources and have exactly the listed pixel size,
// so a redrawn image of another size fails here before any layout looks wrong.
TEST(ProductResourcesWinTest, ImagesHaveTheirLayoutSizes) {
    const struct {
        const char* name;
        UINT width, height;
    } images[] = {
        {"INSTALLER_BG", 752, 458}, {"INSTALLER_BG_L", 752, 588}, {"MSGBOX_BG", 648, 340}, {"TITLEDEC", 180, 8},
        {"BTN1ST", 292, 64},        {"BTN2ND_WS", 236, 64},       {"BTN2ND_OS", 236, 64},  {"BTN3RD", 120, 44},
        {"WIN_CLOSE", 20, 20},      {"WIN_MIN", 20, 20},          {"PROGRESS_BG", 660, 16}, {"PROGRESS_FG", 660, 16},
        {"PROGRESS_EFF", 44, 40},   {"CHECK", 44, 40},            {"CHECK_SEL", 44, 40},   {"SHELVE_UP", 36, 36},
        {"SHELVE_DOWN", 36, 36},
    };
    for (const auto& image : images) {
        SCOPED_TRACE(image.name);
        Gdiplus::GpBitmap* bitmap = nullptr;
        // ASSERT_NO_THROW returns from the whole test, so one missing image leaves the later names
        // unchecked; the SCOPED_TRACE above names the one that failed.
        ASSERT_NO_THROW(bitmap = ResMgr::GetBitmap(image.name));
        UINT width = 0, height = 0;
        GdipGetImageWidth(bitmap, &width);
        GdipGetImageHeight(bitmap, &height);
        EXPECT_EQ(width, image.width);
        EXPECT_EQ(height, image.height);
    }
}

// A wave file opens with the tag RIFF at byte 0 and WAVE at byte 8, after the 4-byte chunk size;
// more than 44 bytes means there is something past the smallest header.
TEST(ProductResourcesWinTest, ClickSoundIsAWaveFile) {
    const auto& sound = ResMgr::GetWav("CLICKSND");
    ASSERT_GT(sound.size(), 44u);
    EXPECT_EQ(std::memcmp(sound.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(sound.data() + 8, "WAVE", 4), 0);
}

TEST(ProductResourcesWinTest, TypefaceHasTheFamilyItsFileDeclares) {
    auto* font = FontMgr::GetFont(30, "FZFWZhuZiAOldMinchoB");
    Gdiplus::GpFontFamily* family = nullptr;
    ASSERT_EQ(GdipGetFamily(font, &family), Gdiplus::Ok);
    WCHAR name[LF_FACESIZE] = {};
    GdipGetFamilyName(family, name, LANG_NEUTRAL);
    // The family object from GdipGetFamily is deleted only after its name has been copied into the
    // buffer.
    GdipDeleteFontFamily(family);
    // The expected name comes from the macro in product_font_family.h, not from the name passed to
    // GetFont.
    EXPECT_EQ(std::wstring(name), std::wstring(SKARN_PRODUCT_FONT_FAMILY));
}

// One character drawn black on white, as the bitmap's pixels.
std::vector<Gdiplus::ARGB> Picture(Gdiplus::GpFont* font, wchar_t character) {
    // A 32 x 32 canvas gives 1024 pixels per character, and the caller compares those vectors
    // whole, so one differing pixel is enough to tell two characters apart.
    constexpr int kSide = 32;
    Gdiplus::GpBitmap* bitmap = nullptr;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // a failed step still yields a picture.
    EXPECT_EQ(GdipCreateBitmapFromScan0(kSide, kSide, 0, PixelFormat32bppARGB, nullptr, &bitmap), Gdiplus::Ok);
    const TavlenLauncher::UniqueGpBitmap bitmapOwner(bitmap);
    Gdiplus::GpGraphics* graphics = nullptr;
    EXPECT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Gdiplus::Ok);
    // Declared after the bitmap's owner, this owner is destroyed first, so the graphics context
    // goes before the bitmap it draws on.
    const TavlenLauncher::UniqueGpGraphics graphicsOwner(graphics);
    Gdiplus::GpSolidFill* black = nullptr;
    GdipCreateSolidFill(0xFF000000, &black);
    const TavlenLauncher::UniqueGpSolidFill blackOwner(black);
    // Every picture gets the same opaque white background, so pictures differ only where the glyph
    // put ink.
    GdipGraphicsClear(graphics, 0xFFFFFFFF);
    const Gdiplus::RectF layout(0, 0, kSide, kSide);
    EXPECT_EQ(GdipDrawString(graphics, &character, 1, font, &layout, nullptr, black), Gdiplus::Ok);
    std::vector<Gdiplus::ARGB> pixels;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            Gdiplus::ARGB pixel = 0;
            GdipBitmapGetPixel(bitmap, x, y, &pixel);
            pixels.push_back(pixel);
        }
    return pixels;
}

// The windows draw their texts in the default family, whatever family stands in
// for it on this system. A face that lacks a character draws the same box for
// every such character, so each character must leave ink and no two may look
// alike.
TEST(ProductResourcesWinTest, DefaultFamilyDrawsTheWindowTexts) {
    auto* font = FontMgr::GetFont(18, "");
    ASSERT_NE(font, nullptr);
    const std::wstring texts[] = {L"Skarn安装程序", L"选择安装路径：", L"安装成功", L"路径过长，可能导致程序无法正常运行",
                                  L"所需空间: 10MB"};
    // Maps each picture to the first character that drew it; vectors compare lexicographically, so
    // a picture can serve as the key.
    std::map<std::vector<Gdiplus::ARGB>, wchar_t> seen;
    // The space's picture is the reference for no ink: a character whose picture equals it drew
    // nothing.
    const auto blank = Picture(font, L' ');
    for (const auto& text : texts) {
        for (const wchar_t character : text) {
            if (character == L' ') continue;
            const auto picture = Picture(font, character);
            // For a picture already present, emplace changes nothing and returns the stored entry,
            // so where->second is the first character that drew it.
            const auto [where, added] = seen.emplace(picture, character);
            if (added) {
                EXPECT_NE(picture, blank) << "U+" << std::hex << static_cast<unsigned>(character) << " left no ink";
            } else if (where->second != character) {
                ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(character) << " looks like U+"
                              << static_cast<unsigned>(where->second) << ": a missing glyph";
            }
        }
    }
}

TEST(ProductResourcesWinTest, PackagesAreThere) {
    // Only that each package exists and is longer than 20 is checked, not its contents.
    for (const char* name : {"LAUNCHER", "UNINST"}) {
        SCOPED_TRACE(name);
        EXPECT_GT(ResMgr::GetResStream(name)->Length(), 20);
    }
}

} // namespace
