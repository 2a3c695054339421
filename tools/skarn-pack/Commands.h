#pragma once

#include <span>
#include <string_view>

// One function per skarn-pack command. Each takes the arguments after the command
// name, prints its own usage on bad arguments, and returns the process exit code.
namespace SkarnPack {

using Arguments = std::span<const char* const>;

// launcher [--level N] DIR OUT: packages every file under DIR.
int RunLauncher(Arguments arguments);
// uninst [--level N] FILE OUT: the uninstaller resource for FILE.
int RunUninst(Arguments arguments);
// extract [--uninst] PACKAGE DIR: the installer's own extraction, run on a file.
int RunExtract(Arguments arguments);

} // namespace SkarnPack
