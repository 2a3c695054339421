/*
 * Packages every regular file under DIR, ordered by the bytes of their names, into OUT at level 19
 * unless --level is given.
 */
#include "Commands.h"
#include "PackageWriter.h"

#include <filesystem>

namespace SkarnPack {

int Launcher(const Options& options) {
    const auto entries = CollectDirectory(std::filesystem::path(options.positional[0]));
    WriteLauncherPackage(std::filesystem::path(options.positional[1]), entries, options.LevelOr(19));
    return 0;
}

} // namespace SkarnPack
