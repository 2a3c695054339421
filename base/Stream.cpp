#include "Stream.h"

#include <array>

namespace TavlenLauncher {

std::vector<std::uint8_t> Stream::ReadAll() {
    const std::int64_t expected = Length() - Position();
    std::vector<std::uint8_t> bytes(expected > 0 ? static_cast<std::size_t>(expected) : 0);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const std::size_t got = Read(std::span(bytes).subspan(filled));
        if (got == 0) break;
        filled += got;
    }
    bytes.resize(filled);
    // The end is confirmed with a small read, so that the common case (the length
    // was right) allocates exactly once.
    std::array<std::uint8_t, 4096> more{};
    for (;;) {
        const std::size_t got = Read(more);
        if (got == 0) break;
        bytes.insert(bytes.end(), more.begin(), more.begin() + static_cast<std::ptrdiff_t>(got));
    }
    return bytes;
}

} // namespace TavlenLauncher
