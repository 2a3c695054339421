/*
 * Builds the installer's two resource formats: a launcher package (a directory of names, sizes and
 * XXH3-128 digests, then one zstd frame of all contents) and an uninstaller resource (one file's
 * size and digest, then its frame). Entry content comes from memory or from a file read in 1 MiB
 * chunks by ForEachChunk, which feeds both the hashing and the compression. The streamed writers
 * therefore read each file twice, once to hash it for the header and once to compress it. Check
 * turns every zstd failure into a std::runtime_error.
 */
#include "PackageWriter.h"

#define XXH_INLINE_ALL
#include <xxhash.h>
#include <zstd.h>

#include "HashUtil.h"
#include "UniqueHandle.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>

namespace SkarnPack {
namespace {

constexpr std::size_t kChunk = 1 << 20;

using UniqueCCtx = TavlenLauncher::unique_any<ZSTD_CCtx, ::ZSTD_freeCCtx>;

using UniqueXxhState = TavlenLauncher::unique_any<XXH3_state_t, XXH3_freeState>;

// Passes a zstd size or count through so that calls can be wrapped inline; an error code becomes
// an exception naming the zstd error.
std::size_t Check(std::size_t code) {
    if (ZSTD_isError(code)) throw std::runtime_error(std::string("zstd: ") + ZSTD_getErrorName(code));
    return code;
}

UniqueCCtx MakeContext(const FrameSettings& settings) {
    UniqueCCtx context(ZSTD_createCCtx());
    if (!context) throw std::runtime_error("zstd: cannot create a compression context");
    // Settings that are not given take FrameSettings' defaults: a window log of 27, and no content
    // size or checksum in the frame.
    Check(ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, settings.level));
    Check(ZSTD_CCtx_setParameter(context.get(), ZSTD_c_windowLog, settings.windowLog));
    Check(ZSTD_CCtx_setParameter(context.get(), ZSTD_c_contentSizeFlag, settings.contentSize ? 1 : 0));
    Check(ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, settings.checksum ? 1 : 0));
    return context;
}

Digest ToDigest(XXH128_hash_t hash) {
    return TavlenLauncher::ZSTD::HashUtil::StoredBytes({hash.low64, hash.high64});
}

std::ifstream OpenInput(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + file.string());
    return in;
}

// Sizes and counts are stored as int32, so anything above 2147483647 is refused; a 3 GiB file, for
// example, throws with its name.
std::int32_t CheckedSize(std::uintmax_t size, const std::string& name) {
    if (size > static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::runtime_error(name + " is too large for a package entry");
    return static_cast<std::int32_t>(size);
}

// Streams every byte given to it into one frame written to out.
class FrameSink {
public:
    FrameSink(std::ostream& out, int level)
        : out(out), context(MakeContext({.level = level})), buffer(ZSTD_CStreamOutSize()) {}

    void Write(std::span<const std::uint8_t> data) { Pump(data, ZSTD_e_continue); }
    void Finish() { Pump({}, ZSTD_e_end); }

private:
    // With ZSTD_e_continue the loop ends once all input is consumed, though zstd may still hold
    // some of it internally. With ZSTD_e_end it ends only when compressStream2 returns 0, meaning
    // the frame is fully flushed. Each pass writes whatever landed in the buffer, possibly
    // nothing.
    void Pump(std::span<const std::uint8_t> data, ZSTD_EndDirective mode) {
        ZSTD_inBuffer input{data.data(), data.size(), 0};
        for (;;) {
            ZSTD_outBuffer output{buffer.data(), buffer.size(), 0};
            const std::size_t remaining = Check(ZSTD_compressStream2(context.get(), &output, &input, mode));
            out.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(output.pos));
            if (!out) throw std::runtime_error("cannot write the package");
            const bool done = mode == ZSTD_e_end ? remaining == 0 : input.pos == input.size;
            if (done) return;
        }
    }

    std::ostream& out;
    UniqueCCtx context;
    std::vector<std::uint8_t> buffer;
};

template <class Visit>
void ForEachChunk(const PackageEntry& entry, std::vector<std::uint8_t>& buffer, Visit visit) {
    // An entry without a file path is given as a single span of its in-memory bytes, even when
    // that span is empty.
    if (entry.file.empty()) {
        visit(std::span<const std::uint8_t>(entry.bytes));
        return;
    }
    auto in = OpenInput(entry.file);
    for (;;) {
        // A short final read sets eof and fail, but gcount still reports what it got. The next
        // read returns 0 and ends the loop, so an empty file gives no visits at all.
        in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        visit(std::span<const std::uint8_t>(buffer.data(), got));
    }
    // Only bad() counts as a read error, since eof and fail are the normal way the loop ends.
    if (in.bad()) throw std::runtime_error("cannot read " + entry.file.string());
}

// A resource file: the header as it is, then the entries' contents back to back
// in one frame, streamed so that no file is held in memory as a whole.
void WriteResourceFile(const std::filesystem::path& out, std::span<const std::uint8_t> header,
                       const std::vector<PackageEntry>& entries, int level) {
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("cannot create " + out.string());
    // The header goes out uncompressed ahead of the frame, which holds every entry's content back
    // to back with no separators.
    file.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    FrameSink sink(file, level);
    std::vector<std::uint8_t> buffer(kChunk);
    for (const auto& entry : entries)
        ForEachChunk(entry, buffer, [&](std::span<const std::uint8_t> chunk) { sink.Write(chunk); });
    sink.Finish();
    // Closing flushes the stream, so write failures that appear only at flush are caught by the
    // check below.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + out.string());
}

} // namespace

std::vector<std::uint8_t> BuildLauncherDirectory(const std::vector<PackageEntry>& entries) {
    std::vector<std::uint8_t> directory;
    AppendInt32(directory, CheckedSize(entries.size(), "the entry list"));
    std::vector<std::uint8_t> buffer(kChunk);
    for (const auto& entry : entries) {
        // A fresh hash state per entry; size counts the bytes actually read, so the stored size
        // and digest describe the same content.
        const UniqueXxhState state(XXH3_createState());
        XXH3_128bits_reset(state.get());
        std::uintmax_t size = 0;
        ForEachChunk(entry, buffer, [&](std::span<const std::uint8_t> chunk) {
            XXH3_128bits_update(state.get(), chunk.data(), chunk.size());
            size += chunk.size();
        });
        AppendString(directory, entry.name);
        AppendInt32(directory, CheckedSize(size, entry.name));
        AppendDigest(directory, ToDigest(XXH3_128bits_digest(state.get())));
    }
    return directory;
}

Digest HashBytes(std::span<const std::uint8_t> bytes) {
    return ToDigest(XXH3_128bits(bytes.data(), bytes.size()));
}

Digest HashFile(const std::filesystem::path& file) {
    PackageEntry entry{.name = {}, .bytes = {}, .file = file};
    const UniqueXxhState state(XXH3_createState());
    XXH3_128bits_reset(state.get());
    std::vector<std::uint8_t> buffer(kChunk);
    ForEachChunk(entry, buffer, [&](std::span<const std::uint8_t> chunk) {
        XXH3_128bits_update(state.get(), chunk.data(), chunk.size());
    });
    return ToDigest(XXH3_128bits_digest(state.get()));
}

void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    // Little-endian, lowest byte first: 0x01020304 is appended as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void AppendString(std::vector<std::uint8_t>& out, std::string_view utf8) {
    auto length = static_cast<std::uint32_t>(CheckedSize(utf8.size(), "a name"));
    // Seven bits per byte, lowest group first, with the top bit marking that more follow: a length
    // of 300 becomes 0xAC 0x02.
    while (length >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(length | 0x80));
        length >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), utf8.begin(), utf8.end());
}

void AppendDigest(std::vector<std::uint8_t>& out, const Digest& digest) {
    out.insert(out.end(), digest.begin(), digest.end());
}

std::vector<std::uint8_t> CompressFrame(std::span<const std::uint8_t> data, const FrameSettings& settings) {
    const auto context = MakeContext(settings);
    // compressBound is the one-shot worst case. If zstd still reports bytes to flush, the buffer
    // doubles and compression resumes at output.pos; the final resize trims the vector to the
    // frame's real length.
    std::vector<std::uint8_t> frame(ZSTD_compressBound(data.size()));
    ZSTD_inBuffer input{data.data(), data.size(), 0};
    ZSTD_outBuffer output{frame.data(), frame.size(), 0};
    while (Check(ZSTD_compressStream2(context.get(), &output, &input, ZSTD_e_end)) != 0) {
        frame.resize(frame.size() * 2);
        output.dst = frame.data();
        output.size = frame.size();
    }
    frame.resize(output.pos);
    return frame;
}

std::vector<PackageEntry> CollectDirectory(const std::filesystem::path& directory) {
    std::vector<PackageEntry> entries;
    for (const auto& item : std::filesystem::recursive_directory_iterator(directory)) {
        if (!item.is_regular_file()) continue;
        // The generic form uses forward slashes on every platform; its UTF-8 code units are copied
        // byte by byte into a std::string.
        const auto relative = item.path().lexically_relative(directory).generic_u8string();
        entries.push_back({.name = std::string(relative.begin(), relative.end()), .bytes = {}, .file = item.path()});
    }
    // std::string compares as unsigned char, i.e. by the bytes of the UTF-8 names.
    std::sort(entries.begin(), entries.end(),
              [](const PackageEntry& a, const PackageEntry& b) { return a.name < b.name; });
    return entries;
}

std::vector<std::uint8_t> BuildLauncherPackage(const std::vector<PackageEntry>& entries, int level) {
    // Same layout as the streamed writer, but all content is gathered in memory first and
    // compressed in one call.
    auto package = BuildLauncherDirectory(entries);
    std::vector<std::uint8_t> content;
    std::vector<std::uint8_t> buffer(kChunk);
    for (const auto& entry : entries)
        ForEachChunk(entry, buffer, [&](std::span<const std::uint8_t> chunk) {
            content.insert(content.end(), chunk.begin(), chunk.end());
        });
    const auto frame = CompressFrame(content, {.level = level});
    package.insert(package.end(), frame.begin(), frame.end());
    return package;
}

void WriteLauncherPackage(const std::filesystem::path& out, const std::vector<PackageEntry>& entries, int level) {
    WriteResourceFile(out, BuildLauncherDirectory(entries), entries, level);
}

void WriteUninstResource(const std::filesystem::path& out, const std::filesystem::path& source, int level) {
    std::vector<std::uint8_t> header;
    // The header is exactly a 4-byte size followed by a 16-byte digest.
    header.reserve(20);
    AppendInt32(header, CheckedSize(std::filesystem::file_size(source), source.string()));
    AppendDigest(header, HashFile(source));
    WriteResourceFile(out, header, {PackageEntry{.name = {}, .bytes = {}, .file = source}}, level);
}

} // namespace SkarnPack
