/*
 * Shows the shell's file-open dialog in folder mode and turns its answer into a file-system path.
 * ShowDialog empties the result, runs Pick inside a try block, logs any exception through
 * WriteErrorLine, and empties the result again on every failure path. Pick creates the dialog
 * through the given factory, replaces its options, sets the title when one is given, shows it on
 * the owner, then reads the chosen item, falling back to the dialog's current folder.
 */
#include "NativeFolderDialog.h"

#include "ExceptionText.h"

#include <shobjidl.h>

#include <exception>

namespace TavlenLauncher::Installer {
namespace {

// The three flags combined (0x20 | 0x800 | 0x40 = 0x860) replace the dialog's defaults, so only
// existing file-system folders can be chosen.
constexpr DWORD kOptions = NativeFolderDialog::FOS_PICKFOLDERS | NativeFolderDialog::FOS_PATHMUSTEXIST |
                           NativeFolderDialog::FOS_FORCEFILESYSTEM;

// The dialog's answer, or false. Locals are declared so that the text is freed
// before the item and the item released before the dialog.
bool Pick(std::wstring& folder, std::wstring_view title, HWND owner, CreateInstanceFunction createInstance) {
    ComPtr<IFileOpenDialog> dialog;
    // Any result other than exactly S_OK counts as failure, so a success code such as S_FALSE is
    // rejected as well.
    if (createInstance(__uuidof(FileOpenDialog), nullptr, CLSCTX_ALL, __uuidof(IFileOpenDialog), PutOut(dialog)) !=
        S_OK)
        return false;
    if (!dialog) return false;
    if (FAILED(dialog->SetOptions(kOptions))) return false;
    if (!title.empty()) {
        const std::wstring text(title);
        dialog->SetTitle(text.c_str());
    }
    // Cancelling answers a failing HRESULT too.
    if (FAILED(dialog->Show(owner))) return false;
    ComPtr<IShellItem> item;
    if (FAILED(dialog->GetResult(PutOut(item)))) return false;
    // When GetResult succeeds but leaves no item, the dialog's current folder is taken instead.
    if (!item && FAILED(dialog->GetFolder(PutOut(item)))) return false;
    if (!item) return false;
    PWSTR raw = nullptr;
    const HRESULT named = item->GetDisplayName(SIGDN_FILESYSPATH, &raw);
    const UniqueCoTaskMemString path(raw);
    if (FAILED(named) || !path) return false;
    folder = path.get();
    return true;
}

} // namespace

bool NativeFolderDialog::ShowDialog(std::wstring& folder, std::wstring_view title, HWND owner,
                                    CreateInstanceFunction createInstance) {
    folder.clear();
    try {
        if (Pick(folder, title, owner, createInstance)) return true;
    } catch (const std::exception& error) {
        WriteErrorLine("NativeFolderDialog", error);
    } catch (...) {
        WriteErrorLine("NativeFolderDialog", kUnknownException);
    }
    // Reached after a false return from Pick or after an exception, so the caller gets an empty
    // folder on every failure.
    folder.clear();
    return false;
}

} // namespace TavlenLauncher::Installer
