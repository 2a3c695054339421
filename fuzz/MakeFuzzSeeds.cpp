// Writes a small seed corpus for each fuzz target into DIR/json_reader,
// DIR/extract_files and DIR/decompress_stream: valid inputs of every kind the
// target reads, and a few near misses, so that the search starts from the
// interesting paths instead of finding them byte by byte.
#include "DecompressPlan.h"
#include "PackageWriter.h"
#include "TestPattern.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The file is truncated, so running again replaces old seeds. A failed write throws, and main
// reports it and returns 1.
void Write(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Copies the characters without the terminating NUL.
Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

using SkarnTest::PatternBytes;

// Maps each pattern byte onto the seven letters a to g: a byte of 200 gives 200 % 7 = 4, which is
// 'e'.
Bytes Words(std::size_t length, std::uint32_t seed) {
    auto bytes = PatternBytes(length, seed);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>('a' + byte % 7);
    return bytes;
}

// A frame with the package's settings except where asked: a checksum, or a
// small window that makes the library cut the content into several blocks.
Bytes Frame(const Bytes& content, int level, bool checksum, int windowLog = 27) {
    return SkarnPack::CompressFrame(content, {.level = level, .windowLog = windowLog, .checksum = checksum});
}

// a is taken by value and returned with b appended, so neither argument given by the caller
// changes.
Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The first two documents are well formed. The rest mix special numbers, escapes and broken syntax
// (doubled commas, "tru", a trailing comma), plus deep nesting.
void JsonSeeds(const fs::path& dir) {
    const char* documents[] = {
        R"({"install":{"installExe":"U2thcm4xMjM="},"version":"1.1.46.0"})",
        R"({"install":{"a":1},"big":[1e999],"keep":"me"})",
        R"([NaN,Infinity,-Infinity,-0.0,1.5e-7,1e17,007,5-,-9223372036854775808,"\u4e2d\ud800\n\/"])",
        R"({"a":[{"b":[[]]},{}],,"c":tru,"d":null,"e":true,"f":false,})",
        R"({"k":"\u+041\u0x41","l":1.,"m":12abc})",
        "[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]",
    };
    // Files are named seed0 to seed5 in array order.
    int index = 0;
    for (const char* document : documents) Write(dir / ("seed" + std::to_string(index++)), BytesOf(document));
}

void ExtractSeeds(const fs::path& dir) {
    // The entries are a file at the top, an empty file in nested folders, a larger file of
    // letters, and a file whose path is not ASCII.
    const std::vector<SkarnPack::PackageEntry> entries = {{"top.bin", PatternBytes(5, 1)},
                                                          {"A/B/empty", {}},
                                                          {"A/big", Words(3000, 2)},
                                                          {"资源/默认.json", PatternBytes(20, 3)}};
    Bytes content;
    // All entries' bytes in directory order go into one frame, which ExtractFiles splits by each
    // record's size.
    for (const auto& entry : entries) content = Concat(content, entry.bytes);
    const Bytes directory = SkarnPack::BuildLauncherDirectory(entries);

    Write(dir / "package", Concat(directory, Frame(content, 3, false)));
    auto checksummed = Frame(content, 3, true);
    checksummed.resize(checksummed.size() - 4);  // every entry's bytes, no checksum
    Write(dir / "package-without-checksum", Concat(directory, checksummed));
    // The frame holds 100 bytes past the last entry and is made at level 19.
    Write(dir / "package-with-trailing-content",
          Concat(directory, Frame(Concat(content, PatternBytes(100, 4)), 19, false)));
    Bytes empty;
    // A directory with a count of zero and no frame after it.
    SkarnPack::AppendInt32(empty, 0);
    Write(dir / "package-empty", empty);
    const Bytes evil = PatternBytes(3, 5);
    // The ".." segments make CheckEntryName refuse this directory before anything is written.
    Write(dir / "package-hostile-name",
          Concat(SkarnPack::BuildLauncherDirectory({{"a/../../evil", evil}}), Frame(evil, 3, false)));
}

void DecompressSeeds(const fs::path& dir) {
    // Letter text, raw pattern bytes and a run of one byte.
    const Bytes words = Words(5000, 6);
    const Bytes raw = PatternBytes(700, 7);
    const Bytes run(3000, 'r');
    // Level 1 with a checksum, after which the last four bytes are cut off.
    auto withoutChecksum = Frame(words, 1, true);
    withoutChecksum.resize(withoutChecksum.size() - 4);
    // Magic number, frame header descriptor, window descriptor, then a raw last
    // block that claims 10 bytes and brings 4.
    const Bytes rawBlockCutShort = {0x28, 0xB5, 0x2F, 0xFD, 0x00, (20 - 10) << 3, (10 << 3) | 1, 0x00, 0x00, 'a', 'b', 'c', 'd'};
    // Two frames back to back in one input.
    const Bytes twoFrames = Concat(Frame(words, 3, false), Frame(raw, 3, false));
    // 5000 + 700 + 3000 + 5000 = 13700 bytes, cut into several blocks by the window log of 10.
    const Bytes severalBlocks = Frame(Concat(words, Concat(raw, Concat(run, words))), 3, true, 10);

    // Its fields are handed to DecompressPlan in the same order.
    struct Seed {
        const char* name;
        std::uint32_t inputBuffer, outputBuffer;
        std::size_t largestRead;
        std::vector<std::int64_t> pieces;
        Bytes frame;
    };
    const Seed seeds[] = {
        {"words-default-buffers", 0, 0, 0, {0}, Frame(words, 3, false)},
        {"words-small-buffers", 100, 3, 7, {1, 2, 3, 0}, Frame(words, 19, true)},
        {"raw-block-cut-short", 100, 3, 0, {0}, rawBlockCutShort},
        {"without-checksum", 64, 4096, 0, {1000, -1}, withoutChecksum},
        {"two-frames", 10, 10, 3, {4999, 2, 0}, twoFrames},
        {"several-blocks", 33, 1000, 50, {777, 1, 5000}, severalBlocks},
        {"run", 0, 1, 0, {2999, 1, 1}, Frame(run, 3, false)},
    };
    for (const auto& seed : seeds) {
        SkarnFuzz::DecompressPlan plan{seed.inputBuffer, seed.outputBuffer, seed.largestRead, seed.pieces, seed.frame};
        // Each seed becomes one file, in the form given by DecompressPlan::Encode.
        Write(dir / seed.name, plan.Encode());
    }
}

} // namespace

// Returns 2 on a wrong argument count, 1 if any seed fails to be written, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds DIR\n");
        return 2;
    }
    try {
        const fs::path root = argv[1];
        // Folders that already exist are kept, so the tool can be run again on the same folder.
        for (const char* target : {"json_reader", "extract_files", "decompress_stream"}) fs::create_directories(root / target);
        JsonSeeds(root / "json_reader");
        ExtractSeeds(root / "extract_files");
        DecompressSeeds(root / "decompress_stream");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_fuzz_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
