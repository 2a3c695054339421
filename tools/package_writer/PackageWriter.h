#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Writes the two package formats the installer reads:
//   launcher package: int32 N, N x (7-bit-length UTF-8 name, int32 size, 16-byte
//                     digest), then one zstd frame holding the files back to back;
//   uninstaller:      int32 size, 16-byte digest, one zstd frame.
// Integers are little-endian; the digest is XXH3-128 stored as the low half then
// the high half, each little-endian. Frames use a 2^27 window, carry no content
// size and no checksum.
namespace SkarnPack {

using Digest = std::array<std::uint8_t, 16>;

Digest HashBytes(std::span<const std::uint8_t> bytes);
Digest HashFile(const std::filesystem::path& file);

// Low-level items, for callers that assemble packages by hand.
void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t value);
// Writes the 7-bit variable-length count, then the bytes as they are.
void AppendString(std::vector<std::uint8_t>& out, std::string_view utf8);
void AppendDigest(std::vector<std::uint8_t>& out, const Digest& digest);

// How a frame is made; the defaults are the packages' settings at a fast level.
// Tests vary them to make frames the installer must refuse or handle.
struct FrameSettings {
    int level = 3;
    int windowLog = 27;
    bool checksum = false;
    bool contentSize = false;
};

// One complete frame of data, in memory.
std::vector<std::uint8_t> CompressFrame(std::span<const std::uint8_t> data, const FrameSettings& settings = {});

// A launcher package entry: its name and its content, in memory or from a file.
struct PackageEntry {
    std::string name;                 // UTF-8 relative name with forward slashes
    std::vector<std::uint8_t> bytes;  // the content, unless file is set
    std::filesystem::path file;       // content source when not empty
};

// Every regular file under directory, named relative to it with forward slashes,
// ordered by the bytes of their UTF-8 names.
std::vector<PackageEntry> CollectDirectory(const std::filesystem::path& directory);

// The directory a launcher package starts with: the count, then each entry's
// name, size and digest. Tests and the fuzz seeds pair it with frames of their
// own (cut, checksummed, with content past the last entry).
std::vector<std::uint8_t> BuildLauncherDirectory(const std::vector<PackageEntry>& entries);

// A launcher package in memory (small packages for tests).
std::vector<std::uint8_t> BuildLauncherPackage(const std::vector<PackageEntry>& entries, int level = 3);

// A launcher package streamed to a file: entries are hashed first, then
// compressed into the one frame, so no file is held in memory as a whole.
void WriteLauncherPackage(const std::filesystem::path& out, const std::vector<PackageEntry>& entries,
                          int level = 19);

// The uninstaller resource for one file.
void WriteUninstResource(const std::filesystem::path& out, const std::filesystem::path& file, int level = 19);

} // namespace SkarnPack
