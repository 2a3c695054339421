#pragma once

#include "ResourceSource.h"
#include "Stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gdiplus {
class GpBitmap;
class GpFontCollection;
} // namespace Gdiplus

namespace TavlenLauncher {

// Named, read-only byte sequences, and (on Windows) the images, sounds and fonts
// decoded from them. By default they are the resources embedded in the executable
// (none outside Windows); a program may install another source. Embedded names
// match exactly, letter case included, although Windows' own lookup ignores case:
// the build stores every resource under a number and adds an index resource that
// lists the exact names in number order, and the lookup goes through that index.
class ResMgr {
public:
    // A new read-only, seekable stream over the resource's bytes (embedded ones
    // are read where they lie in the loaded image); the caller owns it. Any thread
    // may call this.
    static std::unique_ptr<Stream> GetResStream(const std::string& name);

    // Installs where resources come from, for every thread; nullptr restores the
    // default. Decoded objects already cached stay as they are.
    static void SetSource(std::shared_ptr<const ResourceSource> source);

    // The decoded image, sound and font of a resource, cached for the life of
    // the process; UI thread only. Windows only (win/ResMgr.cpp): nothing else
    // decodes them.
    static Gdiplus::GpBitmap* GetBitmap(const std::string& name);
    static const std::vector<std::uint8_t>& GetWav(const std::string& name);
    static Gdiplus::GpFontCollection* GetFont(const std::string& name);

private:
    // The platform's own source: the embedded resources on Windows, none elsewhere.
    static const ResourceSource& DefaultSource();
};

} // namespace TavlenLauncher
