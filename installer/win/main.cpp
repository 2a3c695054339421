// The entry of SkarnLauncher.exe. The process start-up (the main thread in the
// multithreaded COM apartment, the drawing library) has run before this.
#include <windows.h>

#include <string>
#include <vector>

#include "Program.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    TavlenLauncher::Installer::Program::Main(args);
}
