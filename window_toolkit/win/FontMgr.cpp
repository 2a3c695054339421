#include "FontMgr.h"

#include "ResMgr.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>

namespace TavlenLauncher {
namespace {

using namespace Gdiplus::DllExports;

void DeleteFamily(Gdiplus::GpFontFamily* family) { GdipDeleteFontFamily(family); }
using UniqueFamily = unique_any<Gdiplus::GpFontFamily, DeleteFamily>;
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

UniqueFamily SystemUiFamily() {
    LOGFONTW logFont{};
    if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont) != 0) {
        Gdiplus::GpFontFamily* family = nullptr;
        if (GdipCreateFontFamilyFromName(logFont.lfFaceName, nullptr, &family) == Gdiplus::Ok && family)
            return UniqueFamily(family);
    }
    Gdiplus::GpFontFamily* family = nullptr;
    if (GdipGetGenericFontFamilySansSerif(&family) != Gdiplus::Ok || !family)
        throw std::runtime_error("No user-interface font family");
    // The generic family belongs to GDI+; our owner deletes a clone.
    Gdiplus::GpFontFamily* clone = nullptr;
    if (GdipCloneFontFamily(family, &clone) != Gdiplus::Ok || !clone)
        throw std::runtime_error("No user-interface font family");
    return UniqueFamily(clone);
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
        if (!family) family = SystemUiFamily();
    } else {
        auto* collection = ResMgr::GetFont(name);
        Gdiplus::GpFontFamily* first = nullptr;
        INT found = 0;
        if (GdipGetFontCollectionFamilyList(collection, 1, &first, &found) != Gdiplus::Ok || found < 1 || !first)
            throw std::runtime_error("Font resource " + name + " names no family");
        // Listed families belong to the collection; the font is made from a clone.
        Gdiplus::GpFontFamily* clone = nullptr;
        if (GdipCloneFontFamily(first, &clone) != Gdiplus::Ok || !clone)
            throw std::runtime_error("Font resource " + name + " names no family");
        family.reset(clone);
    }
    auto font = CreateFont(family.get(), static_cast<float>(pixelSize));
    return sizes.emplace(pixelSize, std::move(font)).first->second.get();
}

} // namespace TavlenLauncher
