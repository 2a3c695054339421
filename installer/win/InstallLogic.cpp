// The Windows half of InstallLogic: the install sequence on the thread pool, the
// registry entry, the shortcuts and the queries on drives and known folders.
#include "InstallLogic.h"

#include "ExceptionText.h"
#include "FileUtil.h"
#include "InstallProgress.h"
#include "KnownFolder.h"
#include "PathValidator.h"
#include "ShortcutUtil.h"
#include "SkarnVersion.h"
#include "ThreadPool.h"
#include "RegistryText.h"
#include "WinHandles.h"
#include "WindowsError.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// winbase.h's 16-bit-era macro of that name would rename the drive query.
#undef GetFreeSpace

namespace TavlenLauncher::Installer {
namespace {

using CommonLogic::FileUtil;
using CommonLogic::PathValidator;

constexpr const wchar_t* kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\SkarnLauncher_PC";
constexpr const wchar_t* kGraphicsDriversKey = L"System\\CurrentControlSet\\Control\\GraphicsDrivers";
constexpr const wchar_t* kPublisher = L"skarn-game.com";
constexpr const wchar_t* kVersion = SKARN_VERSION_W;
constexpr DWORD kMinimumTdrDelay = 10;
constexpr std::size_t kLongestProposedPath = 110;
constexpr auto kFinishDelay = std::chrono::milliseconds(50);

// Opens the key for reading and writing under HKEY_LOCAL_MACHINE (the 64-bit
// view of this 64-bit process), creating it when missing.
UniqueHKey CreateMachineKey(const wchar_t* path) {
    HKEY key = nullptr;
    const LSTATUS status = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                             KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) throw WindowsError::FromWin32("RegCreateKeyExW", status);
    return UniqueHKey(key);
}

void SetString(HKEY key, const wchar_t* name, const std::wstring& value) {
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    const LSTATUS status =
        ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
    if (status != ERROR_SUCCESS) throw WindowsError::FromWin32("RegSetValueExW", status);
}

// A fresh GUID as 36 lower-case characters in groups of 8-4-4-4-12, no braces.
std::wstring NewUninstallKey() {
    GUID guid{};
    if (const HRESULT made = ::CoCreateGuid(&guid); FAILED(made)) throw WindowsError("CoCreateGuid", made);
    wchar_t text[37];
    std::swprintf(text, std::size(text), L"%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

void WriteUninstallEntry(const std::wstring& installDirectory) {
    const auto key = CreateMachineKey(kUninstallKey);
    SetString(key.get(), L"InstPath", installDirectory);
    SetString(key.get(), L"DisplayName", L"Skarn");
    // Quoted: the system runs an unquoted command line's first existing prefix up
    // to a blank, so "C:\Program Files\..." could start C:\Program.exe instead.
    SetString(key.get(), L"UninstallString", L"\"" + FileUtil::JoinPath(installDirectory, L"uninst.exe") + L"\"");
    SetString(key.get(), L"UninstallKey", NewUninstallKey());
    SetString(key.get(), L"DisplayIcon", FileUtil::JoinPath(installDirectory, L"Skarn.exe"));
    SetString(key.get(), L"Publisher", kPublisher);
    SetString(key.get(), L"DisplayVersion", kVersion);
    SetString(key.get(), L"INTERNAL_VERSION", kVersion);
}

// Sets "TdrDelay" to 10 unless it already holds a 32-bit integer of at least 10.
void RaiseTdrDelay() {
    const auto key = CreateMachineKey(kGraphicsDriversKey);
    DWORD type = REG_NONE;
    std::uint8_t data[8]{};
    DWORD size = sizeof(data);
    const LSTATUS status = ::RegQueryValueExW(key.get(), L"TdrDelay", nullptr, &type, data, &size);
    bool keep = false;
    if (status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(DWORD)) {
        std::int32_t value = 0;
        std::memcpy(&value, data, sizeof(value));
        keep = value >= static_cast<std::int32_t>(kMinimumTdrDelay);
    } else if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND && status != ERROR_MORE_DATA) {
        throw WindowsError::FromWin32("RegQueryValueExW", status);
    }
    if (keep) return;
    const DWORD value = kMinimumTdrDelay;
    const LSTATUS written =
        ::RegSetValueExW(key.get(), L"TdrDelay", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    if (written != ERROR_SUCCESS) throw WindowsError::FromWin32("RegSetValueExW", written);
}

// The text of "InstPath" ("" when the value is missing), or nothing when the key
// is missing, the value is not a string, or it cannot be read.
std::optional<std::wstring> ReadRecordedInstallPath() {
    HKEY raw = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &raw) != ERROR_SUCCESS) return std::nullopt;
    const UniqueHKey key(raw);
    std::wstring value;
    switch (RegistryText::Read(key.get(), L"InstPath", REG_SZ, value)) {
    case RegistryText::Result::Read:
        break;
    case RegistryText::Result::Missing:
        return std::wstring();
    case RegistryText::Result::OtherType:
    case RegistryText::Result::Failed:
        return std::nullopt;
    }
    // Stored strings usually end in one NUL, but nothing forces them to.
    while (!value.empty() && value.back() == L'\0') value.pop_back();
    return value;
}

// A known folder that must exist: with an empty path the joined names would land
// relative to whatever the current directory is.
std::wstring RequireKnownFolder(REFKNOWNFOLDERID folder, const char* name) {
    std::wstring path = KnownFolder::Path(folder);
    if (path.empty()) throw std::runtime_error(std::string("No known folder ") + name);
    return path;
}

// Where the install sequence's failures are reported from.
constexpr std::string_view kInstallSequence = "Install";

// failure: the exception caught, or a text saying what went wrong.
template <class Failure> void ReportFailure(const Failure& failure, const InstallLogic::OutcomeReport& outcome) {
    WriteErrorLine(kInstallSequence, failure);
    outcome(false);
}

} // namespace

void InstallLogic::DoInstall(std::wstring installPath, bool createDesktopShortcut, ProgressReport progress,
                             OutcomeReport outcome) {
    auto job = [installPath = std::move(installPath), createDesktopShortcut, progress = std::move(progress),
                outcome]() { RunInstall(installPath, createDesktopShortcut, progress, outcome); };
    if (!ThreadPool::Submit(std::move(job))) ReportFailure("The install task could not be started", outcome);
}

void InstallLogic::RunInstall(const std::wstring& installPath, bool createDesktopShortcut,
                              const ProgressReport& progress, OutcomeReport outcome) {
    try {
        progress(InstallProgress::kStarted);
        CreateUninst(installPath);
        progress(InstallProgress::kUninstallerWritten);
        CreateInstallConfig(installPath);
        CreateReg(installPath);
        progress(InstallProgress::kConfigurationWritten);
        ExtractFiles(installPath,
                     [&progress](float files) { progress(InstallProgress::ExtractionFraction(files)); });
        UpdateInstallConfigWithExeHash(installPath);
        CreateShortCuts(installPath, createDesktopShortcut);
        progress(InstallProgress::kFinished);
    } catch (const std::exception& error) {
        ReportFailure(error, outcome);
        return;
    } catch (...) {
        ReportFailure(kUnknownException, outcome);
        return;
    }
    // The outcome waits on a pool timer, not on this thread. If the wait cannot
    // be set up, the installation is reported as failed rather than never.
    auto finish = std::make_shared<OutcomeReport>(std::move(outcome));
    if (!ThreadPool::SubmitAfter(kFinishDelay, [finish] { (*finish)(true); }))
        ReportFailure("The finishing wait could not be started", *finish);
}

void InstallLogic::CreateReg(const std::wstring& installDirectory) {
    try {
        WriteUninstallEntry(installDirectory);
    } catch (...) {
    }
    try {
        RaiseTdrDelay();
    } catch (...) {
    }
}

void InstallLogic::CreateShortCuts(const std::wstring& installDirectory, bool createDesktopShortcut) {
    try {
        const std::wstring folder = FileUtil::JoinPath(RequireKnownFolder(FOLDERID_CommonPrograms, "CommonPrograms"), L"Skarn");
        FileUtil::EnsureDirectory(folder);
        const std::wstring launcher = FileUtil::JoinPath(installDirectory, L"Skarn.exe");
        ShortcutUtil::CreateShortcut(FileUtil::JoinPath(folder, L"Skarn.lnk"), launcher);
        ShortcutUtil::CreateShortcut(FileUtil::JoinPath(folder, L"卸载Skarn.lnk"),
                                     FileUtil::JoinPath(installDirectory, L"uninst.exe"));
        if (createDesktopShortcut)
            ShortcutUtil::CreateShortcut(
                FileUtil::JoinPath(RequireKnownFolder(FOLDERID_PublicDesktop, "PublicDesktop"), L"Skarn.lnk"), launcher);
    } catch (...) {
        // A shortcut is a convenience: the installation stands without it.
    }
}

std::wstring InstallLogic::GetDefInstallPath(std::int64_t requiredBytes) {
    try {
        if (const auto recorded = ReadRecordedInstallPath();
            recorded && ChechInstallPath(*recorded, requiredBytes) == PathState::Ok)
            return *recorded;
    } catch (...) {
    }
    return FileUtil::JoinPath(KnownFolder::Path(FOLDERID_ProgramFiles), L"SkarnLauncher");
}

PathState InstallLogic::ChechInstallPath(const std::wstring& path, std::int64_t requiredBytes) {
    if (!PathValidator::IsValidAbsolutePath(path)) return PathState::InvalidPath;
    if (PathValidator::PathInclude(path, KnownFolder::Path(FOLDERID_Windows))) return PathState::InWindowsDirectory;
    if (path.size() > kLongestProposedPath) return PathState::TooLong;
    if (GetFreeSpace(DriveLetter(path)) < requiredBytes) return PathState::NotEnoughSpace;
    return PathState::Ok;
}

std::int64_t InstallLogic::GetFreeSpace(wchar_t drive) {
    if (!((drive >= L'A' && drive <= L'Z') || (drive >= L'a' && drive <= L'z'))) return 0;
    const wchar_t root[] = {drive, L':', L'\\', L'\0'};
    // An empty removable drive must answer "not ready", not ask the user for a disk.
    DWORD previousMode = 0;
    const bool modeSet = ::SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previousMode) != FALSE;
    std::int64_t free = 0;
    const DWORD attributes = ::GetFileAttributesW(root);
    ULARGE_INTEGER available{};
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        ::GetDiskFreeSpaceExW(root, &available, nullptr, nullptr))
        free = available.QuadPart > static_cast<ULONGLONG>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(available.QuadPart);
    if (modeSet) ::SetThreadErrorMode(previousMode, nullptr);
    return free;
}

std::wstring InstallLogic::RunningExecutableName() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) throw WindowsError::FromLastError("GetModuleFileNameW");
        if (length < buffer.size()) {
            const std::wstring path(buffer.data(), length);
            const auto last = path.find_last_of(L"\\/");
            return last == std::wstring::npos ? path : path.substr(last + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace TavlenLauncher::Installer
