// skarn-extract PACKAGE DIR: the installer's extraction, in the Windows build, on
// a package file instead of the embedded resource. For measuring extraction on
// Windows (or under Wine) with packages too large to embed in a test program.
#include "FileResourceSource.h"
#include "InstallLogic.h"
#include "ResMgr.h"

#include <windows.h>

#include <cstdio>
#include <exception>
#include <memory>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: skarn-extract PACKAGE DIR\n", stderr);
        return 2;
    }
    // The named package file stands for "LAUNCHER", the only resource here.
    const auto source = std::make_shared<TavlenLauncher::FileResourceSource>();
    source->Add("LAUNCHER", argv[1]);
    TavlenLauncher::ResMgr::SetSource(source);
    try {
        const auto start = GetTickCount64();
        TavlenLauncher::Installer::InstallLogic::ExtractFiles(argv[2], nullptr);
        std::printf("extracted in %.3f s\n", static_cast<double>(GetTickCount64() - start) / 1000.0);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "skarn-extract: %s\n", error.what());
        return 1;
    }
    return 0;
}
