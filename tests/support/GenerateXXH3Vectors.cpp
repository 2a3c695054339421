// Host program: writes XXH3-128 digests computed by the reference library
// (Debian's libxxhash) for the test pattern, one line per length:
//   LENGTH LOW64HEX HIGH64HEX
// The Windows build has no reference library, so it checks against this file.
#include "TestPattern.h"

#include <xxhash.h>

#include <cinttypes>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: GenerateXXH3Vectors OUTPUT\n", stderr);
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "w");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const auto lengths = SkarnTest::VectorLengths();
    const auto bytes = SkarnTest::PatternBytes(lengths.back());
    for (const std::size_t length : lengths) {
        const XXH128_hash_t hash = XXH3_128bits(bytes.data(), length);
        std::fprintf(file, "%zu %016" PRIx64 " %016" PRIx64 "\n", length, static_cast<std::uint64_t>(hash.low64),
                     static_cast<std::uint64_t>(hash.high64));
    }
    if (std::fclose(file) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
