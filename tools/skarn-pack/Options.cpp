/*
 * Splits a command's arguments into positional ones and the options that command accepts, in any
 * order.
 */
#include "Options.h"

#include <algorithm>
#include <string>

namespace SkarnPack {

Options::Options(std::span<const char* const> arguments, std::span<const std::string_view> accepted) {
    const auto takes = [&](std::string_view option) {
        return std::find(accepted.begin(), accepted.end(), option) != accepted.end();
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (!argument.starts_with("--")) {
            positional.push_back(argument);
        } else if (argument == "--level" && takes(argument) && i + 1 < arguments.size()) {
            try {
                level = std::stoi(arguments[++i]);
            } catch (...) {
                valid = false;
            }
        } else if (argument == "--uninst" && takes(argument)) {
            uninst = true;
        } else {
            valid = false;
        }
    }
}

} // namespace SkarnPack
