/*
 * Installs from embedded resources. ExtractFiles reads the LAUNCHER package's directory (a count,
 * then name, size and hash per entry), checking every name, and then feeds one shared decompressor
 * into each file in directory order, verifying each file's length and 128-bit XXHash3 digest right
 * after writing it. CreateUninst does the same for the single uninst.exe held in UNINST.
 * CreateInstallConfig copies INSTCFG unchanged, and UpdateInstallConfigWithExeHash then stores the
 * Base64 of the running executable's name under install.installExe.
 */
#include "InstallLogic.h"

#include "Base64.h"
#include "ExceptionText.h"
#include "FileStream.h"
#include "FileUtil.h"
#include "HashUtil.h"
#include "InstallConfigUtil.h"
#include "MoveFileExPendingWrap.h"
#include "PackageReader.h"
#include "ResMgr.h"
#include "TextEncoding.h"
#include "XXHash3.h"
#include "ZstdDecompressor.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace TavlenLauncher::Installer {
namespace {

using CommonLogic::FileUtil;
using InstallConfigUtil::ConfigMap;
using InstallConfigUtil::ConfigValue;
using TavlenLauncher::TextEncoding;

// Buffer size for every FileStream here, and for the copy buffer in CreateInstallConfig.
constexpr std::size_t kFileBufferSize = 4096;
// Room reserved up front for a directory; a package claiming more entries grows
// the list as they are actually read, so a forged count cannot claim memory.
constexpr std::size_t kInitialRecords = 1024;

// Thrown when a written file's length or digest does not match its record; the message carries the
// path as UTF-8.
class VerifyException : public std::runtime_error {
public:
    explicit VerifyException(const std::wstring& path)
        : std::runtime_error("Failed Verify " + TextEncoding::Utf16ToUtf8(path)) {}
};

// Creates or truncates the file and fills it with the next size bytes of the
// frame. Nothing is taken from the frame for an empty entry, nor for a negative
// size, which the decompressor would take as "everything that is left".
void WriteFile(const std::wstring& path, ZSTD::ZstdDecompressor& decompressor, std::int32_t size) {
    FileStream file(TextEncoding::ToPath(path), FileStream::Mode::Create, kFileBufferSize);
    if (size > 0) decompressor.DecompressStream(file, size);
    file.Close();
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9, alone or with an extension, name devices
// in any Windows folder: a file by such a name would be written to the device.
bool IsDeviceName(std::wstring_view segment) {
    // The stem is everything before the first dot, or the whole segment if it has none: "com3.txt"
    // gives "com3", which becomes "COM3" below and is refused.
    std::wstring stem(segment.substr(0, segment.find(L'.')));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    // Only ASCII letters are upper-cased, which is enough for these all-ASCII names.
    for (auto& c : stem)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL") return true;
    // Exactly four characters, so "COM0" and "COM10" pass while "lpt9" is refused.
    return stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) && stem[3] >= L'1' &&
           stem[3] <= L'9';
}

} // namespace

// Throws InvalidDataException at the first rule the name breaks. The rules are checked in the
// order written: whole-name rules first, then each segment.
void InstallLogic::CheckEntryName(const std::wstring& name) {
    const auto refuse = [&](const char* why) {
        throw InvalidDataException("Refused package entry \"" + TextEncoding::Utf16ToUtf8(name) + "\": " + why);
    };
    if (name.empty()) refuse("empty name");
    if (FileUtil::IsRooted(name)) refuse("rooted or with a drive");
    if (name.find(L'\0') != std::wstring::npos) refuse("contains a NUL character");
    if (name.find(L':') != std::wstring::npos) refuse("contains a colon");
    // Splits on both "\" and "/". Two separators in a row, or one at the end, leave an empty
    // segment; find_first_not_of gives npos for it, so it is refused with "." and "..". For
    // "a/../../evil" the second segment is refused.
    std::size_t start = 0;
    for (;;) {
        const auto end = name.find_first_of(L"\\/", start);
        const std::wstring_view segment =
            std::wstring_view(name).substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        // Windows drops trailing dots and blanks from a path segment, so ". ", "..."
        // and ".. " would name this folder or its parent.
        if (segment.find_first_not_of(L". ") == std::wstring_view::npos) refuse("empty, \".\" or \"..\" segment");
        if (IsDeviceName(segment)) refuse("a device name");
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
}

// Reads the entry count, then each entry's name, size and hash. Every name is checked as soon as
// it is read, so a bad name throws before ExtractFiles creates anything. A negative count throws;
// a count of zero returns an empty list.
std::vector<ZSTD_Record> InstallLogic::ReadDirectory(Stream& package) {
    PackageReader reader(package);
    const std::int32_t count = reader.ReadInt32();
    if (count < 0) throw InvalidDataException("Invalid entry count " + std::to_string(count) + " in the package.");
    std::vector<ZSTD_Record> records;
    // For example, a forged count of 2000000000 reserves 1024 entries; past that point, the list
    // only grows as entries are actually read.
    records.reserve(std::min<std::size_t>(static_cast<std::size_t>(count), kInitialRecords));
    for (std::int32_t i = 0; i < count; ++i) {
        ZSTD_Record record;
        record.name = reader.ReadString();
        record.size = reader.ReadInt32();
        reader.ReadBytes(record.hash);
        CheckEntryName(record.name);
        records.push_back(std::move(record));
    }
    return records;
}

// The length is compared first, so a file of the wrong size fails without being hashed.
bool InstallLogic::Verify(const std::wstring& path, std::int32_t size, std::span<const std::uint8_t> hash) {
    FileStream file(TextEncoding::ToPath(path), FileStream::Mode::Read, kFileBufferSize);
    if (file.Length() != static_cast<std::int64_t>(size)) return false;
    std::array<std::uint64_t, 2> digest{};
    {
        const auto hasher = ZSTD::XXHash3::Create();
        hasher->HashData128(digest, file);
        hasher->Dispose();
    }
    // The digest is turned into the stored byte form before it is compared with the record's 16
    // bytes.
    const bool equal = ZSTD::HashUtil::HashEqual_128(hash, ZSTD::HashUtil::StoredBytes(digest));
    file.Close();
    return equal;
}

// The UNINST resource holds an Int32 size and a 16-byte hash, then the frame. RemovePrefix and
// Save on MoveFileExPendingWrap run for the install folder before uninst.exe is written.
void InstallLogic::CreateUninst(const std::wstring& installDirectory) {
    FileUtil::EnsureDirectory(installDirectory);
    {
        MoveFileExPendingWrap pendingRenames;
        pendingRenames.RemovePrefix(installDirectory);
        pendingRenames.Save();
    }
    const std::wstring path = FileUtil::JoinPath(installDirectory, L"uninst.exe");
    const auto resource = ResMgr::GetResStream("UNINST");
    PackageReader reader(*resource);
    const std::int32_t size = reader.ReadInt32();
    std::array<std::uint8_t, 16> hash{};
    reader.ReadBytes(hash);
    FileUtil::EnsureFile(path);
    {
        ZSTD::ZstdDecompressor decompressor(*resource);
        WriteFile(path, decompressor, size);
        decompressor.Dispose();
    }
    // On a mismatch the exception leaves here, so the resource is closed only after a successful
    // check.
    if (!Verify(path, size, hash)) throw VerifyException(path);
    resource->Close();
}

// Progress is reported after each verified file as (i + 1) / total: with three entries that is
// 1/3, 2/3 and 1. An empty directory never calls it, so total is never a divisor of zero; an empty
// function is never called.
void InstallLogic::ExtractFiles(const std::wstring& installDirectory, const std::function<void(float)>& progress) {
    const auto resource = ResMgr::GetResStream("LAUNCHER");
    const auto records = ReadDirectory(*resource);
    ZSTD::ZstdDecompressor decompressor(*resource);
    const auto total = static_cast<float>(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& record = records[i];
        const std::wstring path = FileUtil::JoinPath(installDirectory, record.name);
        // Creates the entry's parent folders, such as A/B for "A/B/empty", before the file itself.
        if (const auto folder = FileUtil::DirectoryPart(path); !folder.empty()) FileUtil::EnsureDirectory(folder);
        FileUtil::EnsureFile(path);
        WriteFile(path, decompressor, record.size);
        if (!Verify(path, record.size, record.hash)) throw VerifyException(path);
        if (progress) progress(static_cast<float>(i + 1) / total);
    }
    decompressor.Dispose();
    resource->Close();
}

// Adds UNINST's size and every LAUNCHER entry's size, read straight from the headers: names are
// not checked and nothing is decompressed. A negative count adds no entries.
std::int64_t InstallLogic::EstimateSize() {
    std::int64_t total = 0;
    {
        const auto uninst = ResMgr::GetResStream("UNINST");
        total += PackageReader(*uninst).ReadInt32();
        uninst->Close();
    }
    const auto launcher = ResMgr::GetResStream("LAUNCHER");
    PackageReader reader(*launcher);
    const std::int32_t count = reader.ReadInt32();
    for (std::int32_t i = 0; i < count; ++i) {
        reader.ReadString();
        total += reader.ReadInt32();
        launcher->Seek(16);
    }
    launcher->Close();
    return total;
}

void InstallLogic::CreateInstallConfig(const std::wstring& installDirectory) {
    FileUtil::EnsureDirectory(installDirectory);
    const std::wstring path = FileUtil::JoinPath(installDirectory, L"installConfig.ini");
    // A missing resource fails before the file is touched.
    const auto resource = ResMgr::GetResStream("INSTCFG");
    FileStream file(TextEncoding::ToPath(path), FileStream::Mode::Create, kFileBufferSize);
    std::array<std::uint8_t, kFileBufferSize> buffer{};
    while (const std::size_t got = resource->Read(buffer)) file.Write(std::span(buffer).first(got));
    file.Close();
    resource->Close();
}

// A missing or unreadable configuration becomes an empty map. Any exception is written out by
// WriteErrorLine rather than passed on to the caller.
void InstallLogic::UpdateInstallConfigWithExeHash(const std::wstring& installDirectory) {
    try {
        const auto path = TextEncoding::ToPath(FileUtil::JoinPath(installDirectory, L"installConfig.ini"));
        ConfigMap config = InstallConfigUtil::InstallConfigUtil::LoadInstallConfig(path).value_or(ConfigMap());
        const std::string name = TextEncoding::Utf16ToUtf8(RunningExecutableName());
        const std::string encoded =
            Base64::Encode(std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
        ConfigValue* install = config.Find(L"install");
        // A missing "install" key, or one that is not a map, is replaced by an empty map, so the
        // Set below always has a map to write into.
        if (install == nullptr || !install->IsMap()) {
            config.Set(L"install", ConfigMap());
            install = config.Find(L"install");
        }
        // The encoded text is all ASCII, so each char widens directly to one wchar_t.
        install->AsMap().Set(L"installExe", std::wstring(encoded.begin(), encoded.end()));
        InstallConfigUtil::InstallConfigUtil::SaveInstallConfig(path, &config);
    } catch (const std::exception& error) {
        // The message alone, without its kind: readers of the output know this line by that form.
        WriteErrorLine("UpdateInstallConfigWithExeHash", error.what());
    } catch (...) {
        WriteErrorLine("UpdateInstallConfigWithExeHash", kUnknownException);
    }
}

// Each unit starts at ten of itself and the shifts truncate: 10240 gives "10KB", 10485759 gives
// "10239KB", and 10737418240 gives "10GB".
std::wstring InstallLogic::GetDispSize(std::int64_t bytes) {
    if (bytes < 10240) return std::to_wstring(bytes) + L"B";
    if (bytes < 10485760) return std::to_wstring(bytes >> 10) + L"KB";
    if (bytes < 10737418240) return std::to_wstring(bytes >> 20) + L"MB";
    return std::to_wstring(bytes >> 30) + L"GB";
}

// "C:\x" gives 'C', with its case kept. "\x" or "/x" gives '\', and a relative path gives L'\0'.
wchar_t InstallLogic::DriveLetter(std::wstring_view path) {
    if (path.size() >= 2 && path[1] == L':') return path[0];
    if (!path.empty() && (path[0] == L'\\' || path[0] == L'/')) return L'\\';
    return L'\0';
}

} // namespace TavlenLauncher::Installer
