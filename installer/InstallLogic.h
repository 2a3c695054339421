#pragma once

#include "ZSTD_Record.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace TavlenLauncher {
class Stream;
}

namespace TavlenLauncher::Installer {

// Writes the uninstaller and the launcher's files from the embedded resources
// "UNINST" and "LAUNCHER", and checks what it wrote. Every failure is an
// exception, raised after the operation's streams have been released.
class InstallLogic {
public:
    // Creates the install directory, cancels reboot-time renames under it, then
    // writes and verifies "uninst.exe".
    static void CreateUninst(const std::wstring& installDirectory);

    // Writes and verifies every package entry below the install directory in
    // directory order, reporting the fraction of entries done after each.
    static void ExtractFiles(const std::wstring& installDirectory, const std::function<void(float)>& progress);

    // The file is exactly size bytes long and its XXH3-128 digest equals hash.
    static bool Verify(const std::wstring& path, std::int32_t size, std::span<const std::uint8_t> hash);

    // Uninstaller size plus every package entry's size, from the headers alone.
    static std::int64_t EstimateSize();

    // Reads the package directory exactly, leaving the stream at the frame's
    // first byte. Refuses a negative count and any name that could leave the
    // install directory, so that nothing is written for such a package.
    static std::vector<ZSTD_Record> ReadDirectory(Stream& package);

private:
    static void CheckEntryName(const std::wstring& name);
};

} // namespace TavlenLauncher::Installer
