#include "Commands.h"
#include "FileResourceSource.h"
#include "InstallLogic.h"
#include "ResMgr.h"
#include "TextEncoding.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace SkarnPack {

// Runs the installer's extraction on a package file, which stands in for the
// embedded resource, so that every package the build makes is read back once by
// the real reader.
int Extract(const Options& options) {
    using TavlenLauncher::FileResourceSource;
    using TavlenLauncher::ResMgr;
    using TavlenLauncher::TextEncoding;
    using TavlenLauncher::Installer::InstallLogic;
    const std::filesystem::path package(options.positional[0]);
    const std::wstring directory = TextEncoding::Utf8ToUtf16(options.positional[1]);
    const auto source = std::make_shared<FileResourceSource>();
    ResMgr::SetSource(source);
    if (options.uninst) {
        source->Add("UNINST", package);
        InstallLogic::CreateUninst(directory);
    } else {
        source->Add("LAUNCHER", package);
        InstallLogic::ExtractFiles(directory, nullptr);
    }
    return 0;
}

} // namespace SkarnPack
