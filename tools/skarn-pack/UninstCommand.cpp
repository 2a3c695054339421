/*
 * Writes the uninstaller resource for FILE, the first positional argument, to OUT, the second, at
 * level 19 by default.
 */
#include "Commands.h"
#include "PackageWriter.h"

#include <filesystem>

namespace SkarnPack {

int Uninst(const Options& options) {
    WriteUninstResource(std::filesystem::path(options.positional[1]), std::filesystem::path(options.positional[0]),
                        options.LevelOr(19));
    return 0;
}

} // namespace SkarnPack
