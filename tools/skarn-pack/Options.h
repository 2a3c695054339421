#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace SkarnPack {

// A command's arguments: "--name [value]" options apart from the positional ones.
struct Options {
    std::vector<std::string_view> positional;
    std::optional<int> level; // --level N
    bool uninst = false;      // --uninst
    bool valid = true;        // false for an option the command does not take or a bad value

    // accepted: the options this command takes ("--level", "--uninst").
    Options(std::span<const char* const> arguments, std::span<const std::string_view> accepted);

    int LevelOr(int fallback) const { return level.value_or(fallback); }
};

} // namespace SkarnPack
