// skarn-pack hash FILE: the file's XXH3-128 digest as the package stores it.
#include "Commands.h"
#include "DigestText.h"

#include "FileStream.h"
#include "XXHash3.h"

#include <array>
#include <cstdio>
#include <filesystem>

namespace SkarnPack {

int Hash(const Options& options) {
    TavlenLauncher::FileStream file(std::filesystem::path(options.positional[0]), TavlenLauncher::FileStream::Mode::Read);
    auto hasher = TavlenLauncher::ZSTD::XXHash3::Create();
    std::array<std::uint64_t, 2> digest{};
    hasher->HashData128(digest, file);
    hasher->Dispose();
    std::printf("%s\n", StoredDigestHex(digest).c_str());
    return 0;
}

} // namespace SkarnPack
