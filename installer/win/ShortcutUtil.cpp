/*
 * Writes a shell link through COM: an injected factory creates the link object, its target path is
 * set, and its IPersistFile interface saves it to the shortcut path.
 */
#include "ShortcutUtil.h"

#include "WindowsError.h"

#include <objidl.h>
#include <shobjidl.h>

namespace TavlenLauncher::Installer {
namespace {

// Turns a failed HRESULT into WindowsError named after the call; success codes, including S_FALSE,
// pass.
void Check(const char* call, HRESULT result) {
    if (FAILED(result)) throw WindowsError(call, result);
}

} // namespace

void ShortcutUtil::CreateShortcut(const std::wstring& shortcutPath, const std::wstring& targetPath,
                                  CreateInstanceFunction createInstance) {
    // Declared in this order so that the persist-file interface is released
    // before the link, on every way out.
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    Check("CoCreateInstance(ShellLink)",
          createInstance(__uuidof(ShellLink), nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkW), PutOut(link)));
    // A factory that reports success but leaves the pointer null also throws, with E_POINTER.
    if (!link) throw WindowsError("CoCreateInstance(ShellLink)", E_POINTER);
    Check("IShellLinkW::SetPath", link->SetPath(targetPath.c_str()));
    Check("QueryInterface(IPersistFile)", link->QueryInterface(__uuidof(IPersistFile), PutOut(file)));
    if (!file) throw WindowsError("QueryInterface(IPersistFile)", E_POINTER);
    Check("IPersistFile::Save", file->Save(shortcutPath.c_str(), FALSE));
}

} // namespace TavlenLauncher::Installer
