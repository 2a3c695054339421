#include "ResMgr.h"

#include "GdiPlus.h"
#include "MemoryStream.h"
#include "ResourceStreamAdapter.h"
#include "WinHandles.h"

#include <span>
#include <string_view>
#include <unordered_map>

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

// The resources embedded in the executable.
class EmbeddedResources final : public ResourceSource {
public:
    std::unique_ptr<Stream> Open(const std::string& name) const override {
        const int number = FindResourceNumber(name);
        if (number < 0) throw ResourceNotFoundException(name);
        const auto bytes = ResourceBytes(static_cast<WORD>(kFirstResourceId + number));
        if (!bytes.data() && bytes.empty()) throw ResourceNotFoundException(name);
        return std::make_unique<MemoryStream>(MemoryStream::View(bytes));
    }
};

// A font collection made from a file that names no family.
class NoFontFamilyException : public std::exception {};

void DeleteCollection(Gdiplus::GpFontCollection* collection) {
    Gdiplus::DllExports::GdipDeletePrivateFontCollection(&collection);
}

// What a cache keeps per name: the decoded object and whatever must live as long
// as it (the stream a bitmap reads from, the bytes of a font). Members are
// destroyed in reverse order: the bitmap before the stream it reads, the
// collection before the bytes it was made from.
struct BitmapEntry {
    ComPtr<IStream> source;
    UniqueGpBitmap bitmap;
};

struct FontEntry {
    std::vector<std::uint8_t> bytes;
    unique_any<Gdiplus::GpFontCollection, DeleteCollection> collection;
};

template <class Entry>
using Cache = std::unordered_map<std::string, std::unique_ptr<Entry>>;

// The shared cache step: the cached object, else the loader's result for a
// freshly opened stream, kept under the name. Nothing is kept on failure.
template <class Entry>
Entry& Get(const std::string& name, Cache<Entry>& cache, std::unique_ptr<Entry> (*loader)(std::unique_ptr<Stream>)) {
    if (const auto found = cache.find(name); found != cache.end()) return *found->second;
    auto loaded = loader(ResMgr::GetResStream(name));
    return *cache.emplace(name, std::move(loaded)).first->second;
}

std::unique_ptr<BitmapEntry> LoadBitmap(std::unique_ptr<Stream> stream) {
    auto entry = std::make_unique<BitmapEntry>();
    entry->source.reset(new ResourceStreamAdapter(std::move(stream)));
    Gdiplus::GpBitmap* bitmap = nullptr;
    const auto status = Gdiplus::DllExports::GdipCreateBitmapFromStream(entry->source.get(), &bitmap);
    if (status == Gdiplus::Ok) entry->bitmap.reset(bitmap);
    ThrowIfFailed(status);
    return entry;
}

std::unique_ptr<std::vector<std::uint8_t>> LoadWav(std::unique_ptr<Stream> stream) {
    auto bytes = std::make_unique<std::vector<std::uint8_t>>(stream->ReadAll());
    stream->Close();
    return bytes;
}

std::unique_ptr<FontEntry> LoadFont(std::unique_ptr<Stream> stream) {
    auto entry = std::make_unique<FontEntry>();
    entry->bytes = stream->ReadAll();
    stream->Close();
    Gdiplus::GpFontCollection* collection = nullptr;
    ThrowIfFailed(Gdiplus::DllExports::GdipNewPrivateFontCollection(&collection));
    entry->collection.reset(collection);
    ThrowIfFailed(Gdiplus::DllExports::GdipPrivateAddMemoryFont(collection, entry->bytes.data(),
                                                                static_cast<INT>(entry->bytes.size())));
    INT families = 0;
    const auto status = Gdiplus::DllExports::GdipGetFontCollectionFamilyCount(collection, &families);
    if (status != Gdiplus::Ok || families < 1) throw NoFontFamilyException();
    return entry;
}

} // namespace

const ResourceSource& ResMgr::DefaultSource() {
    // Stateless and never destroyed: any thread may read through it until the end.
    static const auto& embedded = *new EmbeddedResources;
    return embedded;
}

Gdiplus::GpBitmap* ResMgr::GetBitmap(const std::string& name) {
    // Never destroyed: the objects must outlive every user, GDI+ shutdown included.
    static auto& bitmaps = *new Cache<BitmapEntry>;
    return Get(name, bitmaps, &LoadBitmap).bitmap.get();
}

const std::vector<std::uint8_t>& ResMgr::GetWav(const std::string& name) {
    // Never destroyed: playback may still read the bytes at process exit.
    static auto& sounds = *new Cache<std::vector<std::uint8_t>>;
    return Get(name, sounds, &LoadWav);
}

Gdiplus::GpFontCollection* ResMgr::GetFont(const std::string& name) {
    static auto& fonts = *new Cache<FontEntry>;
    return Get(name, fonts, &LoadFont).collection.get();
}

} // namespace TavlenLauncher
