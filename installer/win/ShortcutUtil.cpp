#include "ShortcutUtil.h"

#include "ComException.h"
#include "ComGuid.h"

#include <objidl.h>
#include <shobjidl.h>

namespace TavlenLauncher::Installer {
namespace {

void Check(const char* call, HRESULT result) {
    if (FAILED(result)) throw ComException(call, result);
}

} // namespace

const CLSID& ShortcutUtil::ClsidShellLink() {
    static const CLSID clsid = GuidFromText(L"{00021401-0000-0000-C000-000000000046}");
    return clsid;
}

const IID& ShortcutUtil::IidShellLinkW() {
    static const IID iid = GuidFromText(L"{000214F9-0000-0000-C000-000000000046}");
    return iid;
}

const IID& ShortcutUtil::IidPersistFile() {
    static const IID iid = GuidFromText(L"{0000010B-0000-0000-C000-000000000046}");
    return iid;
}

void ShortcutUtil::CreateShortcut(const std::wstring& shortcutPath, const std::wstring& targetPath,
                                  CreateInstanceFunction createInstance) {
    // Declared in this order so that the persist-file interface is released
    // before the link, on every way out.
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    Check("CoCreateInstance(ShellLink)",
          createInstance(ClsidShellLink(), nullptr, CLSCTX_INPROC_SERVER, IidShellLinkW(), PutOut(link)));
    if (!link) throw ComException("CoCreateInstance(ShellLink)", E_POINTER);
    Check("IShellLinkW::SetPath", link->SetPath(targetPath.c_str()));
    Check("QueryInterface(IPersistFile)", link->QueryInterface(IidPersistFile(), PutOut(file)));
    if (!file) throw ComException("QueryInterface(IPersistFile)", E_POINTER);
    Check("IPersistFile::Save", file->Save(shortcutPath.c_str(), FALSE));
}

} // namespace TavlenLauncher::Installer
