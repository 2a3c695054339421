#include "Commands.h"
#include "Options.h"
#include "PackageWriter.h"

#include <cstdio>
#include <filesystem>

namespace SkarnPack {

int Launcher(Arguments arguments) {
    const Options options(arguments, 19);
    if (!options.valid || options.positional.size() != 2) {
        std::fputs("usage: skarn-pack launcher [--level N] DIR OUT\n", stderr);
        return 2;
    }
    const std::filesystem::path directory(options.positional[0]);
    const auto entries = CollectDirectory(directory);
    WriteLauncherPackage(std::filesystem::path(options.positional[1]), entries, options.level);
    return 0;
}

} // namespace SkarnPack
