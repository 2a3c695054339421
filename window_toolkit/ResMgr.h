#pragma once

#include "Stream.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(_WIN32)
#include "GdiPlus.h"
#endif

namespace TavlenLauncher {

// A name that is not an embedded resource.
class ResourceNotFoundException : public std::runtime_error {
public:
    explicit ResourceNotFoundException(const std::string& name)
        : std::runtime_error("Resource " + name + " not exist!") {}
};

// Named, read-only byte sequences carried inside the executable. Names match
// exactly, letter case included, although Windows' own lookup ignores case: the
// build stores every resource under a number and adds an index resource that
// lists the exact names in number order, and the lookup goes through that index.
class ResMgr {
public:
    // A new read-only, seekable stream over the resource's bytes where they lie in
    // the loaded image; the caller owns it. Any thread may call this.
    static std::unique_ptr<Stream> GetResStream(const std::string& name);

#if !defined(_WIN32)
    // Builds without embedded resources (the host tools, the portable tests) make
    // a file stand for a resource name.
    static void RegisterFile(const std::string& name, const std::filesystem::path& file);
    static void UnregisterAll();
#else
    // Cached for the life of the process; UI thread only.
    static Gdiplus::GpBitmap* GetBitmap(const std::string& name);
    static const std::vector<std::uint8_t>& GetWav(const std::string& name);
    static Gdiplus::GpFontCollection* GetFont(const std::string& name);

    // What a cache keeps per name: the decoded object and whatever must live as
    // long as it (the stream a bitmap reads from, the bytes of a font).
    struct BitmapEntry;
    struct FontEntry;

    template <class Entry>
    using Cache = std::unordered_map<std::string, std::unique_ptr<Entry>>;

    // The shared cache step: the cached object, else the loader's result for a
    // freshly opened stream, kept under the name. Nothing is kept on failure.
    template <class Entry>
    static Entry& Get(const std::string& name, Cache<Entry>& cache,
                      std::unique_ptr<Entry> (*loader)(std::unique_ptr<Stream>)) {
        if (const auto found = cache.find(name); found != cache.end()) return *found->second;
        auto loaded = loader(GetResStream(name));
        return *cache.emplace(name, std::move(loaded)).first->second;
    }

    static std::unique_ptr<BitmapEntry> LoadBitmap(std::unique_ptr<Stream> stream);
    static std::unique_ptr<std::vector<std::uint8_t>> LoadWav(std::unique_ptr<Stream> stream);
    static std::unique_ptr<FontEntry> LoadFont(std::unique_ptr<Stream> stream);
#endif
};

} // namespace TavlenLauncher
