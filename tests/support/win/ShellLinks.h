#pragma once

// Reading back the shell links the installer writes, through the shell's own
// link object.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shlguid.h>
#include <shobjidl.h>

#include <filesystem>
#include <optional>
#include <string>

namespace SkarnTest {

// The target path stored in a .lnk file, or nothing when it cannot be read as a
// link. The calling thread must be able to create COM objects.
inline std::optional<std::wstring> LinkTarget(const std::filesystem::path& link) {
    IShellLinkW* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shellLink))))
        return std::nullopt;
    std::optional<std::wstring> target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        // Wine keeps the path text of a link in the ANSI code page only (GetPath
        // turns 安装 into ??), while the item list that the shell opens the link
        // by holds the full name: read that.
        PIDLIST_ABSOLUTE items = nullptr;
        wchar_t path[MAX_PATH * 2] = L"";
        if (SUCCEEDED(file->Load(link.c_str(), STGM_READ)) && shellLink->GetIDList(&items) == S_OK &&
            SHGetPathFromIDListW(items, path))
            target = path;
        CoTaskMemFree(items);
        file->Release();
    }
    shellLink->Release();
    return target;
}

} // namespace SkarnTest
