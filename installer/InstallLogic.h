#pragma once

#include "ZSTD_Record.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TavlenLauncher {
class Stream;
}

namespace TavlenLauncher::Installer {

// The verdict on a folder recorded by an earlier installation: only an Ok folder
// is proposed again.
enum class PathState : std::int32_t {
    Ok = 0,
    InvalidPath = 1,        // not a valid absolute path
    TooLong = 2,            // longer than 110 UTF-16 units
    NotEnoughSpace = 3,     // its drive has less free space than required
    InWindowsDirectory = 4, // the Windows folder or below it
};

// The install engine: the install sequence and its steps (the uninstaller, the
// install configuration, the uninstall registry entry, the launcher's files from
// the embedded resources, the shortcuts) and the queries that choose and check
// the install folder. The steps that end an installation throw, after their
// streams have been released; the optional ones swallow their errors.
class InstallLogic {
public:
    // The install sequence's two reports to its window: the progress fraction
    // (on the task's thread), and its one outcome (true when it finished).
    using ProgressReport = std::function<void(float fraction)>;
    using OutcomeReport = std::function<void(bool succeeded)>;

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

    // Copies the resource "INSTCFG" unchanged to "installConfig.ini" in the install
    // directory, creating the directory first. A read-only file there is not made
    // writable: it fails the step.
    static void CreateInstallConfig(const std::wstring& installDirectory);

    // Records the running executable's file name (UTF-8, then Base64) as
    // install.installExe in "installConfig.ini", keeping every other member; a
    // document that cannot be read is replaced by one holding only that member.
    // Never throws: a failure leaves one line on standard output.
    static void UpdateInstallConfigWithExeHash(const std::wstring& installDirectory);

    // The file name (last component) of the running executable's path.
    static std::wstring RunningExecutableName();

    // A byte count as whole B, KB, MB or GB ("10239B", "10KB", "153MB", "10GB").
    static std::wstring GetDispSize(std::int64_t bytes);

    // The first character of the path's root: the drive letter of "D:\Games",
    // a backslash for a path rooted without a drive or a share, 0 for a relative one.
    static wchar_t DriveLetter(std::wstring_view path);

    // The operations from here to GetFreeSpace are the Windows half (win/): the
    // install sequence, the registry, the shortcuts and the drive queries.

    // Starts RunInstall on a pool thread with a copy of the arguments and returns
    // at once; nobody waits for the task.
    static void DoInstall(std::wstring installPath, bool createDesktopShortcut, ProgressReport progress,
                          OutcomeReport outcome);

    // The install sequence, on the calling thread: reports 0, writes "uninst.exe",
    // reports 0.05, writes "installConfig.ini" and the registry entry, reports
    // 0.06, extracts the package reporting each file's fraction mapped onto
    // 0.06 to 0.96, records the installer's name in the configuration, makes the
    // shortcuts, reports 1. Then, 50 ms later on a pool thread, the outcome true.
    // A failure of a step that ends the installation is written to standard
    // output and reported at once as the outcome false; the rest is skipped and
    // nothing already written is removed. The outcome is reported exactly once.
    static void RunInstall(const std::wstring& installPath, bool createDesktopShortcut,
                           const ProgressReport& progress, OutcomeReport outcome);

    // The uninstall entry and the graphics time-out value, each in its own guard;
    // never throws.
    static void CreateReg(const std::wstring& installDirectory);

    // The Start-menu folder "Skarn" with links to the launcher and the
    // uninstaller, and the desktop link when chosen; never throws, and stops at
    // the first failure.
    static void CreateShortCuts(const std::wstring& installDirectory, bool createDesktopShortcut);

    // The folder an earlier installation recorded, if ChechInstallPath finds it
    // Ok, else "SkarnLauncher" under the Program Files folder.
    static std::wstring GetDefInstallPath(std::int64_t requiredBytes);

    static PathState ChechInstallPath(const std::wstring& path, std::int64_t requiredBytes);

    // Bytes available to the calling user on the drive with that letter; 0 when
    // the letter is not a letter, the drive is missing or not ready, or the
    // query fails.
    // (The name is in parentheses because winbase.h keeps a 16-bit-era macro
    // GetFreeSpace(w); a Windows file that calls this #undefs it.)
    static std::int64_t(GetFreeSpace)(wchar_t drive);

private:
    static void CheckEntryName(const std::wstring& name);
};

} // namespace TavlenLauncher::Installer
