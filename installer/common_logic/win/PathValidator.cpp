/*
 * Judges install-path texts on Windows. IsValidAbsolutePath normalises the text through
 * PathNormalizer, requires a drive root that the text itself shows and a drive that
 * GetLogicalDrives reports, then checks each folder name. IsDiskRoot, PathInclude, IsPathTooLong
 * and IsReservedName answer narrower questions. The checks that normalise or case-map catch every
 * exception and answer false, so a text the system cannot process is refused and nothing is thrown
 * to the caller. Comparisons use ordinal or invariant-culture case rules, not the user's locale.
 */
#include "PathValidator.h"

#include "PathNormalizer.h"
#include "WhiteSpace.h"
#include "WindowsError.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace TavlenLauncher::CommonLogic {

namespace {

// The platform refused to normalise a text.
class PathException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool IsAllWhiteSpace(std::wstring_view text) { return std::all_of(text.begin(), text.end(), IsUnicodeWhiteSpace); }

// Covers control characters, the characters Windows forbids in file names and both separators; a
// colon in a folder name is refused, because the drive's colon sits in the root, which the segment
// loop never sees.
bool IsInvalidFileNameChar(wchar_t c) {
    return c < 0x20 || c == L'"' || c == L'<' || c == L'>' || c == L'|' || c == L':' || c == L'*' || c == L'?' ||
           c == L'\\' || c == L'/';
}

// Upper-cases through LCMapStringEx with the invariant locale; a result of a different length
// throws, and the callers turn that into false.
std::wstring UpperInvariant(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    std::wstring upper(text.size(), L'\0');
    const int written = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(), length, upper.data(),
                                      length, nullptr, nullptr, 0);
    if (written == 0) throw WindowsError::FromLastError("LCMapStringEx");
    if (written != length) throw PathException("upper-casing changed the length");
    return upper;
}

// Compares ordinally with case ignored, independent of the user's locale.
bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool StartsWithIgnoreCase(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// The system's full-path normalisation, shared with the installation itself.
std::wstring FullPath(std::wstring_view text) {
    auto full = PathNormalizer::FullPath(text);
    if (!full) throw PathException("the path cannot be normalised");
    return std::move(*full);
}

// The root of a path: 'C:\' or 'C:', '\\server\share', a device prefix with its
// next name and separator ('\\?\C:\', '\\.\CON'), '\' for a text rooted without
// a drive, and nothing for a relative text.
std::wstring_view PathRoot(std::wstring_view path) {
    // skipName returns the index of the next separator at or after from, or the text's end.
    auto skipName = [&](std::size_t from) {
        while (from < path.size() && !IsSeparator(path[from])) ++from;
        return from;
    };
    if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && (path[2] == L'?' || path[2] == L'.') &&
        IsSeparator(path[3])) {
        // For "\\?\UNC\server\share", server and share both belong to the root, as they do in a
        // plain UNC path.
        if (path.size() >= 8 && EqualsIgnoreCase(path.substr(4, 3), L"UNC") && IsSeparator(path[7])) {
            std::size_t end = skipName(8);
            if (end < path.size()) end = skipName(end + 1);
            return path.substr(0, end);
        }
        // Other device paths keep one name and its separator: "\\?\C:\x" gives "\\?\C:\".
        std::size_t end = skipName(4);
        if (end < path.size()) ++end;
        return path.substr(0, end);
    }
    // "\\server\share\dir" gives "\\server\share".
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        std::size_t end = skipName(2);
        if (end < path.size()) end = skipName(end + 1);
        return path.substr(0, end);
    }
    // "C:\x" gives "C:\", and "C:x" gives "C:".
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == L':')
        return path.substr(0, path.size() > 2 && IsSeparator(path[2]) ? 3 : 2);
    if (!path.empty() && IsSeparator(path[0])) return path.substr(0, 1);
    return {};
}

bool IsRooted(std::wstring_view text) {
    if (text.empty()) return false;
    if (IsSeparator(text[0])) return true;
    return text.size() >= 2 && IsAsciiLetter(text[0]) && text[1] == L':';
}

std::wstring_view TrimTrailingSeparators(std::wstring_view text) {
    while (!text.empty() && IsSeparator(text.back())) text.remove_suffix(1);
    return text;
}

// Full path, no trailing separator, '/' throughout, one '/' appended.
std::wstring InclusionForm(std::wstring_view text) {
    const std::wstring full = FullPath(text);
    std::wstring form(TrimTrailingSeparators(full));
    std::replace(form.begin(), form.end(), L'\\', L'/');
    // The appended '/' keeps "D:/Game/" from being a prefix of "D:/Games/", so only whole folder
    // names match.
    form += L'/';
    return form;
}

// A linguistic prefix test with letter case ignored, as the invariant culture's
// collation has it.
bool StartsWithLinguisticIgnoreCase(const std::wstring& text, const std::wstring& prefix) {
    SetLastError(ERROR_SUCCESS); // "no match" leaves it so; a failed search sets it
    const int found = FindNLSStringEx(LOCALE_NAME_INVARIANT, FIND_STARTSWITH | LINGUISTIC_IGNORECASE, text.c_str(),
                                      static_cast<int>(text.size()), prefix.c_str(), static_cast<int>(prefix.size()),
                                      nullptr, nullptr, nullptr, 0);
    // A non-negative index means the prefix matched at the start.
    if (found >= 0) return true;
    if (GetLastError() == ERROR_SUCCESS) return false;
    // Systems without the search fall back to comparing the equally long head.
    if (text.size() < prefix.size()) return false;
    return CompareStringEx(LOCALE_NAME_INVARIANT, LINGUISTIC_IGNORECASE, text.c_str(),
                           static_cast<int>(prefix.size()), prefix.c_str(), static_cast<int>(prefix.size()), nullptr,
                           nullptr, 0) == CSTR_EQUAL;
}

// The device names that cannot serve as a folder name; they are compared after upper-casing and
// after trailing dots are removed.
constexpr std::array<std::wstring_view, 22> kReservedNames = {
    L"CON",  L"PRN",  L"AUX",  L"NUL",  L"COM1", L"COM2", L"COM3", L"COM4", L"COM5", L"COM6", L"COM7",
    L"COM8", L"COM9", L"LPT1", L"LPT2", L"LPT3", L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9",
};

} // namespace

bool PathValidator::IsValidAbsolutePath(std::wstring_view path) {
    if (path.empty() || IsAllWhiteSpace(path)) return false;
    try {
        std::wstring n(path);
        // Forward slashes become backslashes first, so the root and segment tests below see only
        // one kind of separator.
        std::replace(n.begin(), n.end(), L'/', L'\\');
        const std::wstring full = FullPath(n);
        // The text itself must be rooted, not just its full form: "dir\x" resolves against the
        // current directory and is refused.
        if (!IsRooted(n)) return false;
        std::wstring root(PathRoot(full));
        // Refuses UNC and device paths.
        if (root.size() < 2 || root[1] != L':') return false;
        // A root without its separator gets one, so the prefix test below requires "C:\" in the
        // text.
        if (root.back() != L'\\') root += L'\\';
        // Drive-relative ('C:dir') and driveless ('\dir') texts resolve to a root
        // that the text itself does not show.
        if (!StartsWithIgnoreCase(n, root)) return false;
        if (!IsValidDriver(root)) return false;
        // The min keeps substr in range when the root received a separator that the full path
        // lacks.
        std::wstring_view rest = std::wstring_view(full).substr(std::min(root.size(), full.size()));
        while (!rest.empty()) {
            const std::size_t separator = rest.find(L'\\');
            const std::wstring_view piece = rest.substr(0, separator);
            rest = separator == std::wstring_view::npos ? std::wstring_view() : rest.substr(separator + 1);
            // Empty pieces come from doubled or trailing separators and are skipped.
            if (piece.empty()) continue;
            if (IsAllWhiteSpace(piece)) return false;
            // Normalisation keeps the trailing blanks and dots of a segment that a
            // separator follows, but creating that folder drops them: the folder
            // named could never be made, and a path through it never opened.
            if (piece.back() == L' ' || piece.back() == L'.') return false;
            if (std::any_of(piece.begin(), piece.end(), IsInvalidFileNameChar)) return false;
            // "C:\CON\x" is refused, while "CON.txt" passes, because only trailing dots are
            // removed before the lookup.
            if (IsReservedName(piece)) return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool PathValidator::IsValidDriver(std::wstring_view root) {
    try {
        if (root.empty()) return false;
        // The root's letter and each present drive letter are upper-cased the same way, so "d:\"
        // matches drive D.
        const std::wstring letter = UpperInvariant(root.substr(0, 1));
        const DWORD drives = GetLogicalDrives();
        for (int i = 0; i < 26; ++i) {
            // Bit 0 of the mask stands for A and bit 25 for Z.
            if (!(drives & (DWORD{1} << i))) continue;
            const wchar_t driveLetter = static_cast<wchar_t>(L'A' + i);
            if (UpperInvariant(std::wstring_view(&driveLetter, 1)) == letter) return true;
        }
        return false;
    } catch (...) {
        return false;
    }
}

bool PathValidator::IsReservedName(std::wstring_view name) {
    if (name.empty() || IsAllWhiteSpace(name)) return false;
    try {
        std::wstring upper = UpperInvariant(name);
        while (!upper.empty() && upper.back() == L'.') upper.pop_back();
        return std::find(kReservedNames.begin(), kReservedNames.end(), upper) != kReservedNames.end();
    } catch (...) {
        return false;
    }
}

bool PathValidator::IsDiskRoot(std::wstring_view path) {
    try {
        const std::wstring full = FullPath(path);
        // "D:\" trims to "D:" on both sides and is a root; "D:\Games" against "D:" is not, and
        // "\\server\share\" counts as a root too.
        const std::wstring_view f = TrimTrailingSeparators(full);
        const std::wstring_view r = TrimTrailingSeparators(PathRoot(f));
        // An empty root, from a relative result, is never a disk root.
        return !r.empty() && EqualsIgnoreCase(f, r);
    } catch (...) {
        return false;
    }
}

bool PathValidator::IsPathTooLong(std::wstring_view path) {
    // A path of up to 70 units is never too long, whatever its bytes; beyond that it must exceed
    // 140 UTF-8 bytes, so 71 ASCII units pass and 71 CJK units (213 bytes) do not.
    if (path.size() <= 70) return false;
    return GetUtf8ByteCount(path) > 140;
}

std::int32_t PathValidator::GetUtf8ByteCount(std::wstring_view text) {
    std::int64_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // A surrogate followed by a low surrogate counts as one four-byte character; a surrogate
        // without one counts three bytes.
        if (c >= 0xD800 && c <= 0xDFFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            count += 4;
            ++i;
        } else if (c <= 0x7F) {
            count += 1;
        } else if (c <= 0x7FF) {
            count += 2;
        } else {
            count += 3;
        }
    }
    // The 64-bit sum is capped at the largest int32.
    return static_cast<std::int32_t>(std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
}

bool PathValidator::PathInclude(std::wstring_view path, std::wstring_view directory) {
    try {
        // Both sides get the same form (full path, slashes, one trailing '/'), so "D:\Games"
        // includes "d:/games/x" and itself but not "D:\Games2".
        const std::wstring normalisedPath = InclusionForm(path);
        const std::wstring normalisedDirectory = InclusionForm(directory);
        return StartsWithLinguisticIgnoreCase(normalisedPath, normalisedDirectory);
    } catch (...) {
        return false;
    }
}

bool PathValidator::IsPathContainsInvalidChar(std::wstring_view path) {
    // Looks at the raw text without normalising it; an empty text contains none of the five
    // characters.
    return path.find_first_of(L"#%^[]") != std::wstring_view::npos;
}

} // namespace TavlenLauncher::CommonLogic
