// skarn-pack: builds and inspects the installer's embedded resources.
#include "Commands.h"

#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

namespace {

struct Command {
    std::string_view name;
    std::string_view usage;
    int (*run)(SkarnPack::Arguments arguments);
};

// One row per command.
const std::vector<Command> commands = {
    {"hash", "hash FILE            print FILE's XXH3-128 digest in stored byte order", SkarnPack::Hash},
    {"demo", "demo [DIR]           demonstration: pack DIR into one zstd frame, split it back, verify", SkarnPack::Demo},
    {"launcher", "launcher [--level N] DIR OUT    package every file under DIR as a launcher package", SkarnPack::Launcher},
    {"uninst", "uninst [--level N] FILE OUT     make the uninstaller resource for FILE", SkarnPack::Uninst},
    {"extract", "extract [--uninst] PACKAGE DIR  extract and verify PACKAGE into DIR with the installer's code", SkarnPack::Extract},
    {"config", "config JSON OUT      encrypt the JSON object in JSON as an install configuration", SkarnPack::Config},
    {"config-decode", "config-decode FILE   print the document text of an install configuration", SkarnPack::ConfigDecode},
};

int PrintUsage() {
    std::fputs("usage: skarn-pack COMMAND ARGS...\n", stderr);
    for (const auto& command : commands)
        std::fprintf(stderr, "  skarn-pack %.*s\n", static_cast<int>(command.usage.size()), command.usage.data());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return PrintUsage();
    const std::string_view name = argv[1];
    for (const auto& command : commands) {
        if (command.name != name) continue;
        try {
            return command.run(SkarnPack::Arguments(argv + 2, static_cast<std::size_t>(argc - 2)));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "skarn-pack %s: %s\n", argv[1], error.what());
            return 1;
        }
    }
    return PrintUsage();
}
