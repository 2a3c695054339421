/*
 * Wraps a failing HRESULT in a std::runtime_error whose text names the call and the code, and
 * keeps the raw HRESULT for callers that branch on it.
 */
#pragma once

#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace TavlenLauncher::Installer {

// A COM call that answered a failing HRESULT.
class ComException : public std::runtime_error {
public:
    ComException(const char* call, HRESULT result) : std::runtime_error(Describe(call, result)), result(result) {}

    HRESULT Result() const noexcept { return result; }

private:
    static std::string Describe(const char* call, HRESULT result) {
        char code[16];
        // The code is written as eight upper-case hex digits because failing HRESULTs have the top
        // bit set and would read as negative decimals.
        std::snprintf(code, sizeof(code), "0x%08lX", static_cast<unsigned long>(result));
        return std::string(call) + " failed with HRESULT " + code;
    }

    HRESULT result;
};

} // namespace TavlenLauncher::Installer
