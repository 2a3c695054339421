/*
 * Turns exceptions into single log lines and writes them to standard output. DescribeException
 * builds "type: message", and both WriteErrorLine overloads end in the string_view one, which
 * flattens line breaks and writes the whole line with one fwrite.
 */
#include "ExceptionText.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace TavlenLauncher {
namespace {

constexpr std::string_view kSeparator = " error: ";

// Each CR and each LF becomes its own blank, so "a\r\nb" gives "a  b" with two blanks.
void AppendOnOneLine(std::string& line, std::string_view text) {
    for (const char c : text) line += c == '\r' || c == '\n' ? ' ' : c;
}

} // namespace

std::string DescribeException(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter. A status of 0
    // means it succeeded; otherwise the mangled name is used as it is.
    const std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                                &std::free);
    std::string text;
    AppendOnOneLine(text, status == 0 && demangled ? demangled.get() : mangled);
    text += ": ";
    AppendOnOneLine(text, error.what());
    return text;
}

void WriteErrorLine(std::string_view where, std::string_view description) noexcept {
    try {
        std::string line;
        line.reserve(where.size() + kSeparator.size() + description.size() + 1);
        AppendOnOneLine(line, where);
        line += kSeparator;
        AppendOnOneLine(line, description);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    } catch (...) {
        // No memory for the line: the same text unflattened is better than none.
        std::fwrite(where.data(), 1, where.size(), stdout);
        std::fwrite(kSeparator.data(), 1, kSeparator.size(), stdout);
        std::fwrite(description.data(), 1, description.size(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

void WriteErrorLine(std::string_view where, const std::exception& error) noexcept {
    try {
        // If DescribeException itself throws, for instance for lack of memory, the bare what()
        // text is written instead.
        WriteErrorLine(where, DescribeException(error));
    } catch (...) {
        WriteErrorLine(where, error.what());
    }
}

} // namespace TavlenLauncher
