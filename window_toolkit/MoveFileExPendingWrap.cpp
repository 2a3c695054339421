#include "MoveFileExPendingWrap.h"

#include <algorithm>

namespace TavlenLauncher {
namespace {

constexpr std::wstring_view kNativePrefix = L"\\??\\";
constexpr std::wstring_view kFlaggedPrefix = L"*1\\??\\";

std::wstring Backslashed(std::wstring_view path) {
    std::wstring result(path);
    std::replace(result.begin(), result.end(), L'/', L'\\');
    return result;
}

bool StartsWith(std::wstring_view text, std::wstring_view head, std::wstring_view rest) {
    return text.size() >= head.size() + rest.size() && text.substr(0, head.size()) == head &&
           text.substr(head.size(), rest.size()) == rest;
}

} // namespace

MoveFileExPendingWrap::MoveFileExPendingWrap(const std::vector<std::wstring>& strings) {
    Load(strings);
}

void MoveFileExPendingWrap::Load(const std::vector<std::wstring>& strings) {
    for (std::size_t i = 0; i < strings.size(); i += 2) {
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
    const std::wstring p = Backslashed(path);
    const std::wstring native = std::wstring(kNativePrefix) + p;
    const std::wstring flagged = std::wstring(kFlaggedPrefix) + p;
    std::erase_if(pending, [&](const auto& pair) {
        return pair.first == p || pair.first == native || pair.first == flagged;
    });
}

void MoveFileExPendingWrap::RemovePrefix(std::wstring_view directory) {
    Remove(directory);
    std::wstring p = Backslashed(directory);
    // "D:\Games\X\" names the same directory as "D:\Games\X": drop its own pairs
    // in both spellings.
    if (p.size() > 1 && p.back() == L'\\') Remove(std::wstring_view(p).substr(0, p.size() - 1));
    if (p.empty() || p.back() != L'\\') p.push_back(L'\\');
    std::erase_if(pending, [&](const auto& pair) {
        const std::wstring_view source = pair.first;
        return StartsWith(source, L"", p) || StartsWith(source, kNativePrefix, p) ||
               StartsWith(source, kFlaggedPrefix, p);
    });
}

std::vector<std::wstring> MoveFileExPendingWrap::Strings() const {
    std::vector<std::wstring> strings;
    strings.reserve(pending.size() * 2);
    for (const auto& [source, destination] : pending) {
        strings.push_back(source);
        strings.push_back(destination);
    }
    return strings;
}

} // namespace TavlenLauncher
