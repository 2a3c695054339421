#include "RegistryText.h"

namespace TavlenLauncher {

RegistryText::Result RegistryText::Read(HKEY key, const wchar_t* name, DWORD type, std::wstring& data) {
    data.clear();
    DWORD storedType = REG_NONE;
    DWORD size = 0;
    LSTATUS status = ::RegQueryValueExW(key, name, nullptr, &storedType, nullptr, &size);
    for (;;) {
        if (status == ERROR_FILE_NOT_FOUND) return Result::Missing;
        if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return Result::Failed;
        if (storedType != type) return Result::OtherType;
        // One spare unit, so that a value of an odd byte count fits whole.
        std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
        DWORD capacity = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        status = ::RegQueryValueExW(key, name, nullptr, &storedType, reinterpret_cast<BYTE*>(buffer.data()), &capacity);
        if (status == ERROR_MORE_DATA) {
            // Grown since the size was asked: capacity now holds the new size.
            size = capacity;
            continue;
        }
        if (status != ERROR_SUCCESS) continue; // answered at the top of the loop
        if (storedType != type) return Result::OtherType;
        buffer.resize(capacity / sizeof(wchar_t));
        data = std::move(buffer);
        return Result::Read;
    }
}

} // namespace TavlenLauncher
