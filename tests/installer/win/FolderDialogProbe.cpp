// Shows the folder dialog the way the installer window does (on a pool task,
// without an owner) for folder-dialog-test.sh, which drives it with real keys.
// Usage: FolderDialogProbe OUTPUT [TITLE]
// Makes the folder C:\skarn-dialog-test\picked to choose, then writes to OUTPUT
// (UTF-8, one item a line): "result=" 1 or 0, "folder=" the chosen path, and
// "references-left=" what the dialog object still held after ShowDialog returned
// (0 when it released everything it took).
#include "NativeFolderDialog.h"
#include "ThreadPool.h"

#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

IUnknown* dialog = nullptr;

// The shell's real dialog, with one reference kept back for the count.
HRESULT WINAPI WatchingCreate(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object) {
    const HRESULT result = CoCreateInstance(clsid, outer, context, iid, object);
    dialog = static_cast<IUnknown*>(*object);
    if (dialog) dialog->AddRef();
    return result;
}

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    const std::wstring output = argv[1];
    const std::wstring title = argc > 2 ? argv[2] : L"";
    CreateDirectoryW(L"C:\\skarn-dialog-test", nullptr);
    CreateDirectoryW(L"C:\\skarn-dialog-test\\picked", nullptr);

    const HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool chosen = false;
    std::wstring folder = L"(unchanged)";
    TavlenLauncher::ThreadPool::Submit([&] {
        chosen = TavlenLauncher::Installer::NativeFolderDialog::ShowDialog(folder, title, nullptr, WatchingCreate);
        SetEvent(done);
    });
    const bool closed = WaitForSingleObject(done, 120000) == WAIT_OBJECT_0;
    CloseHandle(done);
    if (!closed) return 3;

    const ULONG left = dialog ? dialog->Release() : 0xFFFFFFFF;
    std::ofstream(std::filesystem::path(output), std::ios::binary) << "result=" << (chosen ? 1 : 0) << "\n"
                                            << "folder=" << Utf8(folder) << "\n"
                                            << "references-left=" << left << "\n";
    RemoveDirectoryW(L"C:\\skarn-dialog-test\\picked");
    RemoveDirectoryW(L"C:\\skarn-dialog-test");
    return 0;
}
