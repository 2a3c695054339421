#pragma once

#include "Commands.h"

#include <string>
#include <string_view>
#include <vector>

namespace SkarnPack {

// Splits "--name [value]" options from the positional arguments.
struct Options {
    std::vector<std::string_view> positional;
    int level;
    bool uninst = false;
    bool valid = true;

    Options(Arguments arguments, int defaultLevel) : level(defaultLevel) {
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const std::string_view argument = arguments[i];
            if (argument == "--level" && i + 1 < arguments.size()) {
                try {
                    level = std::stoi(arguments[++i]);
                } catch (...) {
                    valid = false;
                }
            } else if (argument == "--uninst") {
                uninst = true;
            } else if (argument.starts_with("--")) {
                valid = false;
            } else {
                positional.push_back(argument);
            }
        }
    }
};

} // namespace SkarnPack
