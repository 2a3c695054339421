/*
 * Holds the pending list as source/destination pairs. Load pairs up the flat strings, and Remove
 * and RemovePrefix both filter through RemoveMatching, which compares full paths built by
 * ComparablePath. Strings flattens the pairs back, in order, for writing.
 */
#include "MoveFileExPendingWrap.h"

#include <algorithm>
#include <optional>

namespace TavlenLauncher {
namespace {

constexpr std::wstring_view kNativePrefix = L"\\??\\";
constexpr std::wstring_view kFlaggedPrefix = L"*1\\??\\";

// The source's path without the native prefix the system writes in front of it.
std::wstring_view WithoutNativePrefix(std::wstring_view source) {
    if (source.starts_with(kFlaggedPrefix)) return source.substr(kFlaggedPrefix.size());
    if (source.starts_with(kNativePrefix)) return source.substr(kNativePrefix.size());
    return source;
}

// Only text that starts with a letter, a colon and a separator counts: "C:\x" and "c:/x" pass, but
// "C:x", "\\server\share" and "x" do not.
bool IsDrivePath(std::wstring_view path) {
    return path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
           path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
}

} // namespace

MoveFileExPendingWrap::MoveFileExPendingWrap(const std::vector<std::wstring>& strings) {
    Load(strings);
}

void MoveFileExPendingWrap::Load(const std::vector<std::wstring>& strings) {
    for (std::size_t i = 0; i < strings.size(); i += 2) {
        // An odd count leaves the last source without a partner, so it gets an empty destination:
        // {"a","b","c"} becomes ("a","b") and ("c","").
        std::wstring destination = i + 1 < strings.size() ? strings[i + 1] : std::wstring();
        if (destination == std::wstring_view(L"\0", 1)) destination.clear();
        pending.emplace_back(strings[i], std::move(destination));
    }
}

std::vector<std::wstring> MoveFileExPendingWrap::SplitMultiString(std::wstring_view data) {
    std::vector<std::wstring> strings;
    std::size_t start = 0;
    while (start < data.size()) {
        const auto end = data.find(L'\0', start);
        if (end == std::wstring_view::npos) {
            strings.emplace_back(data.substr(start));
            break;
        }
        strings.emplace_back(data.substr(start, end - start));
        start = end + 1;
    }
    // The list's own terminator shows up as one last empty string.
    if (!strings.empty() && strings.back().empty() && !data.empty() && data.back() == L'\0') strings.pop_back();
    return strings;
}

void MoveFileExPendingWrap::Remove(std::wstring_view path) {
    RemoveMatching(path, false);
}

void MoveFileExPendingWrap::RemovePrefix(std::wstring_view directory) {
    RemoveMatching(directory, true);
}

void MoveFileExPendingWrap::RemoveMatching(std::wstring_view path, bool below) {
    const auto target = IsDrivePath(path) ? ComparablePath(path) : std::nullopt;
    if (!target) return;
    // Only the sources are looked at; the pairs that stay keep their text.
    std::erase_if(pending, [&](const auto& pair) {
        const std::wstring_view plain = WithoutNativePrefix(pair.first);
        if (!IsDrivePath(plain)) return false;
        const auto source = ComparablePath(plain);
        if (!source) return false;
        if (SameIgnoringCase(*source, *target)) return true;
        // The separator test keeps sibling names apart. With target C:\Games, C:\Games\a.dll is
        // dropped, but C:\GamesOld\a.dll stays because its character at that position is 'O'.
        return below && source->size() > target->size() && (*source)[target->size()] == L'\\' &&
               SameIgnoringCase(std::wstring_view(*source).substr(0, target->size()), *target);
    });
}

std::vector<std::wstring> MoveFileExPendingWrap::Strings() const {
    std::vector<std::wstring> strings;
    strings.reserve(pending.size() * 2);
    // Every pair writes two strings, an empty destination included, so the result always has an
    // even count.
    for (const auto& [source, destination] : pending) {
        strings.push_back(source);
        strings.push_back(destination);
    }
    return strings;
}

} // namespace TavlenLauncher
