// skarn-pack: builds and inspects the installer's embedded resources.
#include "Commands.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace {

using SkarnPack::Options;

// main matches name against the first argument, then checks the parsed arguments against fewest,
// most and options before calling run.
struct Command {
    std::string_view name;
    std::string_view arguments; // as the usage line shows them
    std::string_view summary;
    std::size_t fewest;         // positional arguments
    std::size_t most;
    std::vector<std::string_view> options;
    int (*run)(const Options& options);
};

// One row per command.
const std::vector<Command> commands = {
    {"hash", "FILE", "print FILE's XXH3-128 digest in stored byte order", 1, 1, {}, SkarnPack::Hash},
    {"demo", "[DIR]", "demonstration: pack DIR into one zstd frame, split it back, verify", 0, 1, {}, SkarnPack::Demo},
    {"launcher", "[--level N] DIR OUT", "package every file under DIR as a launcher package", 2, 2, {"--level"},
     SkarnPack::Launcher},
    {"uninst", "[--level N] FILE OUT", "make the uninstaller resource for FILE", 2, 2, {"--level"}, SkarnPack::Uninst},
    {"extract", "[--uninst] PACKAGE DIR", "extract and verify PACKAGE into DIR with the installer's code", 2, 2,
     {"--uninst"}, SkarnPack::Extract},
    {"config", "JSON OUT", "encrypt the JSON object in JSON as an install configuration", 2, 2, {}, SkarnPack::Config},
    {"config-decode", "FILE", "print the document text of an install configuration", 1, 1, {}, SkarnPack::ConfigDecode},
};

void PrintUsageLine(const Command& command) {
    // %.*s prints a string_view by its length, since its data need not end in a null character.
    std::fprintf(stderr, "usage: skarn-pack %.*s %.*s\n", static_cast<int>(command.name.size()), command.name.data(),
                 static_cast<int>(command.arguments.size()), command.arguments.data());
}

int PrintUsage() {
    std::fputs("usage: skarn-pack COMMAND ARGS...\n", stderr);
    for (const auto& command : commands) {
        const std::string line = std::string(command.name) + " " + std::string(command.arguments);
        std::fprintf(stderr, "  skarn-pack %-36s %.*s\n", line.c_str(), static_cast<int>(command.summary.size()),
                     command.summary.data());
    }
    // Exit code 2 marks a usage error, as distinct from 1 for a command that threw.
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return PrintUsage();
    const std::string_view name = argv[1];
    for (const auto& command : commands) {
        if (command.name != name) continue;
        // Everything after the command name is parsed, and only this row's own options are
        // accepted.
        const Options options(std::span<const char* const>(argv + 2, static_cast<std::size_t>(argc - 2)),
                              command.options);
        // A bad option, or a positional count outside fewest..most, prints just this command's
        // usage line; "hash" with two files, for example, exceeds its most of 1.
        if (!options.valid || options.positional.size() < command.fewest || options.positional.size() > command.most) {
            PrintUsageLine(command);
            return 2;
        }
        try {
            return command.run(options);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "skarn-pack %s: %s\n", argv[1], error.what());
            return 1;
        }
    }
    // A name that matches no row falls through the table and gets the full usage list.
    return PrintUsage();
}
