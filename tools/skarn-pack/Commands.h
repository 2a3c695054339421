#pragma once

#include "Options.h"

// One function per skarn-pack command. main checks the arguments against the
// command's usage line before it runs (see its table), so a command finds the
// positional arguments it needs; each returns the process exit code.
namespace SkarnPack {

int Hash(const Options& options);
int Demo(const Options& options);
// config JSON OUT: encrypts the JSON document in JSON (UTF-8, a top-level object)
// as the installer's install configuration, written compactly.
int Config(const Options& options);
// config-decode FILE: prints the document text of an install configuration.
int ConfigDecode(const Options& options);

// launcher [--level N] DIR OUT: packages every file under DIR.
int Launcher(const Options& options);
// uninst [--level N] FILE OUT: the uninstaller resource for FILE.
int Uninst(const Options& options);
// extract [--uninst] PACKAGE DIR: the installer's own extraction, run on a file.
int Extract(const Options& options);

} // namespace SkarnPack
