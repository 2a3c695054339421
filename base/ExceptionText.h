#pragma once

#include <exception>
#include <string>

namespace TavlenLauncher {

// An exception as one line of a log: its type's name as written in the source
// ("std::runtime_error"), ": ", and its message with every line break turned
// into a blank.
std::string DescribeException(const std::exception& error);

} // namespace TavlenLauncher
