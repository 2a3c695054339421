#pragma once

// What the Windows tests of the install engine share about the prefix's
// machine-wide state: the HKEY_LOCAL_MACHINE values the installer writes and the
// all-users Start menu and desktop. ctest runs test programs side by side, so the
// tests that change this state take turns, and each leaves it as it found it.
#include <windows.h>

#include <sddl.h>
#include <shlobj.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace SkarnTest {

inline constexpr const wchar_t* kUninstallKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\SkarnLauncher_PC";
inline constexpr const wchar_t* kGraphicsDriversKey = L"System\\CurrentControlSet\\Control\\GraphicsDrivers";

// One turn at the prefix's machine-wide state, held for the owner's life. The
// mutex's name is the one the pending-rename tests have always taken turns by.
class MachineStateTurn {
public:
    MachineStateTurn() : mutex(CreateMutexW(nullptr, FALSE, L"SkarnTestPendingFileRenameOperations")) {
        if (mutex) WaitForSingleObject(mutex, INFINITE);
    }
    ~MachineStateTurn() {
        if (!mutex) return;
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
    MachineStateTurn(const MachineStateTurn&) = delete;
    MachineStateTurn& operator=(const MachineStateTurn&) = delete;
    bool Held() const { return mutex != nullptr; }

private:
    HANDLE mutex;
};

// A registry value as its raw type and bytes.
struct RawValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    friend bool operator==(const RawValue&, const RawValue&) = default;
};

inline RawValue Dword(DWORD value) {
    const auto* bytes = reinterpret_cast<const BYTE*>(&value);
    return {REG_DWORD, {bytes, bytes + sizeof(value)}};
}

inline RawValue Qword(ULONGLONG value) {
    const auto* bytes = reinterpret_cast<const BYTE*>(&value);
    return {REG_QWORD, {bytes, bytes + sizeof(value)}};
}

// REG_SZ (or another string type) with its terminating NUL.
inline RawValue String(const std::wstring& text, DWORD type = REG_SZ) {
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return {type, {bytes, bytes + (text.size() + 1) * sizeof(wchar_t)}};
}

inline std::optional<RawValue> ReadValue(const wchar_t* keyPath, const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    std::optional<RawValue> result;
    RawValue value;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.data.resize(size);
        if (RegQueryValueExW(key, name, nullptr, &value.type, value.data.data(), &size) == ERROR_SUCCESS) {
            value.data.resize(size);
            result = value;
        }
    }
    RegCloseKey(key);
    return result;
}

// The text of a REG_SZ value without its terminator, or nothing.
inline std::optional<std::wstring> ReadString(const wchar_t* keyPath, const wchar_t* name) {
    const auto value = ReadValue(keyPath, name);
    if (!value || value->type != REG_SZ) return std::nullopt;
    std::wstring text(reinterpret_cast<const wchar_t*>(value->data.data()), value->data.size() / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

// Writes the value (creating the key), or deletes it when value is nothing.
inline bool WriteValue(const wchar_t* keyPath, const wchar_t* name, const std::optional<RawValue>& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const LSTATUS status =
        value ? RegSetValueExW(key, name, 0, value->type, value->data.data(), static_cast<DWORD>(value->data.size()))
              : RegDeleteValueW(key, name);
    RegCloseKey(key);
    return status == ERROR_SUCCESS || (!value && status == ERROR_FILE_NOT_FOUND);
}

inline void DeleteKey(const wchar_t* keyPath) { RegDeleteTreeW(HKEY_LOCAL_MACHINE, keyPath); }

// While it lives, a key that anyone may read but nobody may write: opening it for
// writing is refused with access denied, as for an installer without the right to
// change it. The key's own security is put back afterwards (a key made for the
// purpose is deleted again).
class WriteDeniedKey {
public:
    explicit WriteDeniedKey(const wchar_t* path) : path(path) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, READ_CONTROL | WRITE_DAC | DELETE, nullptr, &key,
                            &disposition) != ERROR_SUCCESS)
            return;
        handle = key;
        created = disposition == REG_CREATED_NEW_KEY;
        DWORD size = 0;
        RegGetKeySecurity(handle, DACL_SECURITY_INFORMATION, nullptr, &size);
        saved.resize(size);
        if (size == 0 ||
            RegGetKeySecurity(handle, DACL_SECURITY_INFORMATION, saved.data(), &size) != ERROR_SUCCESS)
            saved.clear();
        PSECURITY_DESCRIPTOR readOnly = nullptr;
        // Everyone: read, and read and change the security itself (so that it can
        // be put back); nothing else.
        if (ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)(A;;RCWDSD;;;WD)", SDDL_REVISION_1,
                                                                 &readOnly, nullptr)) {
            denied = RegSetKeySecurity(handle, DACL_SECURITY_INFORMATION, readOnly) == ERROR_SUCCESS;
            LocalFree(readOnly);
        }
    }
    ~WriteDeniedKey() {
        if (!handle) return;
        if (!saved.empty()) RegSetKeySecurity(handle, DACL_SECURITY_INFORMATION, saved.data());
        RegCloseKey(handle);
        if (created) DeleteKey(path.c_str());
    }
    WriteDeniedKey(const WriteDeniedKey&) = delete;
    WriteDeniedKey& operator=(const WriteDeniedKey&) = delete;

    bool Denied() const { return denied; }

private:
    std::wstring path;
    HKEY handle = nullptr;
    bool created = false;
    bool denied = false;
    std::vector<BYTE> saved;
};

inline std::filesystem::path KnownFolderPath(REFKNOWNFOLDERID folder) {
    PWSTR raw = nullptr;
    std::filesystem::path path;
    if (SUCCEEDED(SHGetKnownFolderPath(folder, 0, nullptr, &raw))) path = raw;
    CoTaskMemFree(raw);
    return path;
}

// Clears what the installer's shortcut step makes, before and after a test.
inline void RemoveShortcuts() {
    std::error_code error;
    const auto programs = KnownFolderPath(FOLDERID_CommonPrograms);
    if (!programs.empty()) {
        const auto folder = programs / L"Skarn";
        SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
        std::filesystem::remove_all(folder, error);
    }
    const auto desktop = KnownFolderPath(FOLDERID_PublicDesktop);
    if (!desktop.empty()) std::filesystem::remove(desktop / L"Skarn.lnk", error);
}

} // namespace SkarnTest
