#pragma once

#include <span>
#include <string_view>

// One function per skarn-pack command. Each takes the arguments after the command
// name, prints its own usage on bad arguments, and returns the process exit code.
namespace SkarnPack {

using Arguments = std::span<const char* const>;

int Hash(Arguments arguments);
int Demo(Arguments arguments);

} // namespace SkarnPack
