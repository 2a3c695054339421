#include "ResMgr.h"

#include "MemoryStream.h"
#include "ResourceStreamAdapter.h"

#include <span>
#include <string_view>

namespace TavlenLauncher {
namespace {

// The index resource lists the exact names, one per line; the resource named on
// line k (from 0) is stored under the number kFirstResourceId + k.
constexpr WORD kIndexId = 1;
constexpr WORD kFirstResourceId = 2;

std::span<const std::uint8_t> ResourceBytes(WORD id) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!info) return {};
    const HGLOBAL loaded = LoadResource(module, info);
    if (!loaded) return {};
    const void* bytes = LockResource(loaded);
    if (!bytes) return {};
    return {static_cast<const std::uint8_t*>(bytes), SizeofResource(module, info)};
}

// Resource images stay mapped for the life of the process, so the index is read
// where it lies on every call: no shared state, safe from any thread.
int FindResourceNumber(std::string_view name) {
    const auto index = ResourceBytes(kIndexId);
    const std::string_view text(reinterpret_cast<const char*>(index.data()), index.size());
    std::size_t start = 0;
    for (int line = 0; start < text.size(); ++line) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (text.substr(start, end - start) == name) return line;
        start = end + 1;
    }
    return -1;
}

std::vector<std::uint8_t> ReadAll(Stream& stream) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.Length() - stream.Position()));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const auto got = stream.Read(std::span(bytes).subspan(filled));
        if (got == 0) break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

// A font collection made from a file that names no family.
class NoFontFamilyException : public std::exception {};

class GdiplusException : public std::runtime_error {
public:
    GdiplusException(const char* what, Gdiplus::GpStatus status)
        : std::runtime_error(std::string(what) + " (GDI+ status " + std::to_string(status) + ")") {}
};

} // namespace

struct ResMgr::BitmapEntry {
    Gdiplus::GpBitmap* bitmap = nullptr;
    IStream* source = nullptr;  // the bitmap may read from it for its whole life
    BitmapEntry() = default;
    BitmapEntry(const BitmapEntry&) = delete;
    BitmapEntry& operator=(const BitmapEntry&) = delete;
    ~BitmapEntry() {
        if (bitmap) Gdiplus::DllExports::GdipDisposeImage(bitmap);
        if (source) source->Release();
    }
};

struct ResMgr::FontEntry {
    std::vector<std::uint8_t> bytes;  // must outlive the collection
    Gdiplus::GpFontCollection* collection = nullptr;
    FontEntry() = default;
    FontEntry(const FontEntry&) = delete;
    FontEntry& operator=(const FontEntry&) = delete;
    ~FontEntry() {
        if (collection) Gdiplus::DllExports::GdipDeletePrivateFontCollection(&collection);
    }
};

std::unique_ptr<Stream> ResMgr::GetResStream(const std::string& name) {
    const int number = FindResourceNumber(name);
    if (number < 0) throw ResourceNotFoundException(name);
    const auto bytes = ResourceBytes(static_cast<WORD>(kFirstResourceId + number));
    if (!bytes.data() && bytes.empty()) throw ResourceNotFoundException(name);
    return std::make_unique<MemoryStream>(MemoryStream::View(bytes));
}

std::unique_ptr<ResMgr::BitmapEntry> ResMgr::LoadBitmap(std::unique_ptr<Stream> stream) {
    auto entry = std::make_unique<BitmapEntry>();
    entry->source = new ResourceStreamAdapter(std::move(stream));
    const auto status = Gdiplus::DllExports::GdipCreateBitmapFromStream(entry->source, &entry->bitmap);
    if (status != Gdiplus::Ok || !entry->bitmap) {
        entry->bitmap = nullptr;
        throw GdiplusException("Failed to decode the image", status);
    }
    return entry;
}

std::unique_ptr<std::vector<std::uint8_t>> ResMgr::LoadWav(std::unique_ptr<Stream> stream) {
    auto bytes = std::make_unique<std::vector<std::uint8_t>>(ReadAll(*stream));
    stream->Close();
    return bytes;
}

std::unique_ptr<ResMgr::FontEntry> ResMgr::LoadFont(std::unique_ptr<Stream> stream) {
    auto entry = std::make_unique<FontEntry>();
    entry->bytes = ReadAll(*stream);
    stream->Close();
    auto status = Gdiplus::DllExports::GdipNewPrivateFontCollection(&entry->collection);
    if (status != Gdiplus::Ok) {
        entry->collection = nullptr;
        throw GdiplusException("Failed to create a font collection", status);
    }
    status = Gdiplus::DllExports::GdipPrivateAddMemoryFont(entry->collection, entry->bytes.data(),
                                                           static_cast<INT>(entry->bytes.size()));
    if (status != Gdiplus::Ok) throw GdiplusException("Failed to add the font", status);
    INT families = 0;
    status = Gdiplus::DllExports::GdipGetFontCollectionFamilyCount(entry->collection, &families);
    if (status != Gdiplus::Ok || families < 1) throw NoFontFamilyException();
    return entry;
}

Gdiplus::GpBitmap* ResMgr::GetBitmap(const std::string& name) {
    // Never destroyed: the objects must outlive every user, GDI+ shutdown included.
    static auto& bitmaps = *new Cache<BitmapEntry>;
    return Get(name, bitmaps, &LoadBitmap).bitmap;
}

const std::vector<std::uint8_t>& ResMgr::GetWav(const std::string& name) {
    // Never destroyed: playback may still read the bytes at process exit.
    static auto& sounds = *new Cache<std::vector<std::uint8_t>>;
    return Get(name, sounds, &LoadWav);
}

Gdiplus::GpFontCollection* ResMgr::GetFont(const std::string& name) {
    static auto& fonts = *new Cache<FontEntry>;
    return Get(name, fonts, &LoadFont).collection;
}

} // namespace TavlenLauncher
