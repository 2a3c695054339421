#include "Commands.h"
#include "Options.h"
#include "PackageWriter.h"

#include <cstdio>
#include <filesystem>

namespace SkarnPack {

int Uninst(Arguments arguments) {
    const Options options(arguments, 19);
    if (!options.valid || options.positional.size() != 2) {
        std::fputs("usage: skarn-pack uninst [--level N] FILE OUT\n", stderr);
        return 2;
    }
    WriteUninstResource(std::filesystem::path(options.positional[1]), std::filesystem::path(options.positional[0]),
                        options.level);
    return 0;
}

} // namespace SkarnPack
