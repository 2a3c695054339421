#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace TavlenLauncher {

// An exception as one line of a log: its type's name as written in the source
// ("std::runtime_error"), ": ", and its message with every line break turned
// into a blank.
std::string DescribeException(const std::exception& error);

// What stands for the description of a thrown value that is no std::exception.
inline constexpr std::string_view kUnknownException = "unknown exception";

// The one way a failure that is caught and not passed on reaches standard
// output: one line, where + " error: " + description, line breaks in either
// turned into blanks, written in one piece (pool threads report concurrently)
// and flushed at once (the process may end before the runtime would flush).
// where names the place that caught it ("Pool task", "OpenLauncher"). Never
// throws: it runs inside catch blocks of code that must not fail.
void WriteErrorLine(std::string_view where, std::string_view description) noexcept;

// The same with DescribeException(error) as the description.
void WriteErrorLine(std::string_view where, const std::exception& error) noexcept;

} // namespace TavlenLauncher
