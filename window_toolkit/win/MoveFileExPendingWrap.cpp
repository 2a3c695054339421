/*
 * Reads and writes the system's list of file renames pending until the next restart, kept as one
 * multi-string registry value. The constructor loads the list. Save writes back the strings it
 * holds, but only when the first read did not fail.
 */
#include "MoveFileExPendingWrap.h"

#include "PathNormalizer.h"
#include "RegistryText.h"
#include "WinHandles.h"

#include <windows.h>

namespace TavlenLauncher {
namespace {

constexpr const wchar_t* kKey = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const wchar_t* kValue = L"PendingFileRenameOperations";

UniqueHKey OpenKey(REGSAM access) {
    HKEY key = nullptr;
    // Any failure to open, including refused access, yields a null key.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, access, &key) != ERROR_SUCCESS) return nullptr;
    return UniqueHKey(key);
}

} // namespace

std::optional<std::wstring> MoveFileExPendingWrap::ComparablePath(std::wstring_view path) {
    auto full = PathNormalizer::FullPath(path);
    if (!full) return std::nullopt;
    while (!full->empty() && (full->back() == L'\\' || full->back() == L'/')) full->pop_back();
    return full;
}

bool MoveFileExPendingWrap::SameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    return PathNormalizer::SameIgnoringCase(a, b);
}

MoveFileExPendingWrap::MoveFileExPendingWrap() {
    try {
        const auto key = OpenKey(KEY_READ);
        if (!key) return;
        std::wstring data;
        const auto read = RegistryText::Read(key.get(), kValue, REG_MULTI_SZ, data);
        // A missing value is an empty list, and Save may then create it.
        if (read == RegistryText::Result::Missing) return;
        if (read != RegistryText::Result::Read) {
            // Marks a value that exists but could not be read. Save then leaves it alone rather
            // than overwrite renames it never saw.
            readFailed = true;
            return;
        }
        Load(SplitMultiString(data));
    } catch (...) {
        readFailed = true;
    }
}

void MoveFileExPendingWrap::Save() {
    if (readFailed) return;
    try {
        std::wstring data;
        for (const auto& text : Strings()) {
            data += text;
            data.push_back(L'\0');
        }
        // Each string ends in a null and the list ends in one more, so two strings give
        // "a\0b\0\0".
        data.push_back(L'\0');
        const auto key = OpenKey(KEY_READ | KEY_WRITE);
        if (!key) return;
        // The size is in bytes, two per wchar_t, and it includes both terminators.
        RegSetValueExW(key.get(), kValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size() * sizeof(wchar_t)));
    } catch (...) {
    }
}

} // namespace TavlenLauncher
