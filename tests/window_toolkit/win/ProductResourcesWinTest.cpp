// The product's embedded resources: every name the program uses is there, in
// the kind and pixel size its layouts are drawn for, and the typeface yields the
// family its file declares.
#include "FontMgr.h"
#include "ResMgr.h"
#include "product_font_family.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using TavlenLauncher::FontMgr;
using TavlenLauncher::ResMgr;
using namespace Gdiplus::DllExports;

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
        ASSERT_NO_THROW(bitmap = ResMgr::GetBitmap(image.name));
        UINT width = 0, height = 0;
        GdipGetImageWidth(bitmap, &width);
        GdipGetImageHeight(bitmap, &height);
        EXPECT_EQ(width, image.width);
        EXPECT_EQ(height, image.height);
    }
}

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
    GdipDeleteFontFamily(family);
    EXPECT_EQ(std::wstring(name), std::wstring(SKARN_PRODUCT_FONT_FAMILY));
}

TEST(ProductResourcesWinTest, PackagesAreThere) {
    for (const char* name : {"LAUNCHER", "UNINST"}) {
        SCOPED_TRACE(name);
        EXPECT_GT(ResMgr::GetResStream(name)->Length(), 20);
    }
}

} // namespace
