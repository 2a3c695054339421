#pragma once

#include <span>
#include <string_view>

// One function per skarn-pack command. Each takes the arguments after the command
// name, prints its own usage on bad arguments, and returns the process exit code.
namespace SkarnPack {

using Arguments = std::span<const char* const>;

int Hash(Arguments arguments);
int Demo(Arguments arguments);
// config JSON OUT: encrypts the JSON document in JSON (UTF-8, a top-level object)
// as the installer's install configuration, written compactly.
int Config(Arguments arguments);
// config-decode FILE: prints the document text of an install configuration.
int ConfigDecode(Arguments arguments);

// launcher [--level N] DIR OUT: packages every file under DIR.
int Launcher(Arguments arguments);
// uninst [--level N] FILE OUT: the uninstaller resource for FILE.
int Uninst(Arguments arguments);
// extract [--uninst] PACKAGE DIR: the installer's own extraction, run on a file.
int Extract(Arguments arguments);

} // namespace SkarnPack
