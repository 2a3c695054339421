// skarn-pack demo [DIR]: a demonstration of the package decoding on real files.
// It packs DIR's files (sorted by relative path) back to back into one zstd
// frame the way packages are made (window log 27, no content size, no
// checksum), splits the frame back into the files with one decompressor call
// per file, and checks each piece's XXH3-128 digest against the original file's.
#include "Commands.h"
#include "DigestText.h"

#include "FileStream.h"
#include "MemoryStream.h"
#include "PackageWriter.h"
#include "XXHash3.h"
#include "ZstdDecompressor.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace SkarnPack {

namespace {

using TavlenLauncher::FileStream;
using TavlenLauncher::MemoryStream;
using TavlenLauncher::ZSTD::XXHash3;

std::array<std::uint64_t, 2> DigestOf(std::span<const std::uint8_t> bytes) {
    auto stream = MemoryStream::View(bytes);
    auto hasher = XXHash3::Create();
    std::array<std::uint64_t, 2> digest{};
    hasher->HashData128(digest, stream);
    return digest;
}

} // namespace

int Demo(const Options& options) {
    const std::filesystem::path root = options.positional.empty() ? std::filesystem::path(SKARN_DEFAULT_DEMO_DIR)
                                                                  : std::filesystem::path(options.positional[0]);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(root));
    std::sort(files.begin(), files.end());

    std::vector<std::uint8_t> content;
    std::vector<std::array<std::uint64_t, 2>> originalDigests;
    std::vector<std::size_t> sizes;
    for (const auto& file : files) {
        const auto bytes = FileStream(root / file, FileStream::Mode::Read).ReadAll();
        originalDigests.push_back(DigestOf(bytes));
        sizes.push_back(bytes.size());
        content.insert(content.end(), bytes.begin(), bytes.end());
    }
    const auto frame = CompressFrame(content);
    std::printf("%zu files from %s: %zu bytes, one zstd frame of %zu bytes\n", files.size(), root.string().c_str(),
                content.size(), frame.size());

    auto input = MemoryStream::View(frame);
    TavlenLauncher::ZSTD::ZstdDecompressor decompressor(input);
    int mismatches = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        MemoryStream piece;
        // A file of size 0 asks for nothing: a count of 0 would mean "the rest".
        const std::int64_t written =
            sizes[i] == 0 ? 0 : decompressor.DecompressStream(piece, static_cast<std::int64_t>(sizes[i]));
        const auto digest = DigestOf(piece.Bytes());
        const bool matches = written == static_cast<std::int64_t>(sizes[i]) && digest == originalDigests[i];
        if (!matches) ++mismatches;
        std::printf("%-40s %9lld  %s  %s\n", files[i].generic_string().c_str(), static_cast<long long>(written),
                    StoredDigestHex(digest).c_str(), matches ? "ok" : "MISMATCH");
    }
    std::printf("%s\n", mismatches == 0 ? "all pieces match their files" : "some pieces do not match");
    return mismatches == 0 ? 0 : 1;
}

} // namespace SkarnPack
