#include "FontMgr.h"

#include "ResMgr.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>

namespace TavlenLauncher {
namespace {

using namespace Gdiplus::DllExports;

using UniqueFamily = UniqueGpFontFamily;
using UniqueFont = UniqueGpFont;

constexpr float kDefaultSize = 16.0f;

// GdipCreateFont takes no character set: GDI+ takes it from the family, which is
// what the default set (DEFAULT_CHARSET) asks for.
UniqueFont CreateFont(Gdiplus::GpFontFamily* family, float size) {
    Gdiplus::GpFont* font = nullptr;
    const auto status = GdipCreateFont(family, size, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel, &font);
    if (status != Gdiplus::Ok || !font)
        throw std::runtime_error("Failed to create a font (GDI+ status " + std::to_string(status) + ")");
    return UniqueFont(font);
}

UniqueFamily FamilyOf(Gdiplus::GpFont* font) {
    Gdiplus::GpFontFamily* family = nullptr;
    if (GdipGetFamily(font, &family) != Gdiplus::Ok || !family) return nullptr;
    return UniqueFamily(family);
}

// The product's own typeface, carried in the executable: its subset covers every
// fixed text of the installer's windows.
constexpr char kEmbeddedTypeface[] = "FZFWZhuZiAOldMinchoB";
// Characters of the installer's title. GDI+ under Wine draws a missing glyph as
// a box and takes it from no other face, so a stand-in family must have them.
constexpr wchar_t kWindowTextSample[] = L"安装程序";

std::wstring FamilyName(Gdiplus::GpFontFamily* family) {
    WCHAR name[LF_FACESIZE] = {};
    if (GdipGetFamilyName(family, name, LANG_NEUTRAL) != Gdiplus::Ok) return {};
    return name;
}

bool HasWindowTextGlyphs(HDC dc, Gdiplus::GpFontFamily* family) {
    LOGFONTW request{};
    request.lfHeight = -16;
    request.lfCharSet = DEFAULT_CHARSET;
    const std::wstring name = FamilyName(family);
    if (name.empty() || name.size() >= LF_FACESIZE) return false;
    name.copy(request.lfFaceName, name.size());
    const UniqueHFont font(CreateFontIndirectW(&request));
    if (!font) return false;
    const ScopedSelectObject selected(dc, font.get());
    constexpr int count = static_cast<int>(std::size(kWindowTextSample) - 1);
    WORD glyphs[count] = {};
    if (GetGlyphIndicesW(dc, kWindowTextSample, count, glyphs, GGI_MARK_NONEXISTING_GLYPHS) != count) return false;
    return std::find(std::begin(glyphs), std::end(glyphs), WORD{0xFFFF}) == std::end(glyphs);
}

// The family of the system's default user-interface font, asked for in the
// given character set. GDI+ cannot find that font by its face name under Wine
// ("MS Shell Dlg" is a substitute name); built from the stock font's LOGFONT
// through the font mapper, it is found on Windows and Wine alike.
UniqueFamily SystemUiFamily(HDC dc, std::optional<BYTE> charset) {
    LOGFONTW logFont{};
    if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont) == 0) return nullptr;
    if (charset) logFont.lfCharSet = *charset;
    Gdiplus::GpFont* font = nullptr;
    if (GdipCreateFontFromLogfontW(dc, &logFont, &font) != Gdiplus::Ok || !font) return nullptr;
    const UniqueFont owner(font);
    return FamilyOf(font);
}

// The first family of a font resource, owned by the caller.
UniqueFamily ResourceFamily(const std::string& name) {
    auto* collection = ResMgr::GetFont(name);
    Gdiplus::GpFontFamily* first = nullptr;
    INT found = 0;
    if (GdipGetFontCollectionFamilyList(collection, 1, &first, &found) != Gdiplus::Ok || found < 1 || !first)
        throw std::runtime_error("Font resource " + name + " names no family");
    // Listed families belong to the collection; the font is made from a clone.
    Gdiplus::GpFontFamily* clone = nullptr;
    if (GdipCloneFontFamily(first, &clone) != Gdiplus::Ok || !clone)
        throw std::runtime_error("Font resource " + name + " names no family");
    return UniqueFamily(clone);
}

// Stands in for the default family when it cannot be made, in this order:
// - the system's user-interface font in the Chinese character set, when its face
//   has the window texts' glyphs (Windows; Wine where a CJK face is installed);
// - the embedded typeface, which draws every fixed text even where no installed
//   face has Chinese glyphs (a bare Wine or Proton prefix on such a system);
// - the system's user-interface family as it is, which draws Latin text at least.
UniqueFamily StandInFamily() {
    const UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    if (dc) {
        auto family = SystemUiFamily(dc.get(), GB2312_CHARSET);
        if (family && HasWindowTextGlyphs(dc.get(), family.get())) return family;
    }
    try {
        return ResourceFamily(kEmbeddedTypeface);
    } catch (...) {
        // A program that carries no typeface goes on to the system's family.
    }
    if (dc) {
        if (auto family = SystemUiFamily(dc.get(), std::nullopt)) return family;
    }
    throw std::runtime_error("No user-interface font family");
}

struct FontState {
    UniqueFont defaultFont;
    std::unordered_map<std::string, std::map<int, UniqueFont>> cache;

    FontState() {
        try {
            Gdiplus::GpFontFamily* family = nullptr;
            const auto status = GdipCreateFontFamilyFromName(L"微软雅黑", nullptr, &family);
            if (status != Gdiplus::Ok || !family) return;
            const UniqueFamily owner(family);
            defaultFont = CreateFont(family, kDefaultSize);
        } catch (...) {
            // The system's user-interface family stands in.
        }
    }
};

FontState& State() {
    // Never destroyed: widgets hold these fonts until the process ends.
    static auto& state = *new FontState;
    return state;
}

} // namespace

Gdiplus::GpFont* FontMgr::GetFont(int pixelSize, const std::string& name) {
    auto& state = State();
    auto& sizes = state.cache[name];
    if (const auto found = sizes.find(pixelSize); found != sizes.end()) return found->second.get();

    UniqueFamily family;
    if (name.empty()) {
        family = state.defaultFont ? FamilyOf(state.defaultFont.get()) : nullptr;
        if (!family) family = StandInFamily();
    } else {
        family = ResourceFamily(name);
    }
    auto font = CreateFont(family.get(), static_cast<float>(pixelSize));
    return sizes.emplace(pixelSize, std::move(font)).first->second.get();
}

} // namespace TavlenLauncher
