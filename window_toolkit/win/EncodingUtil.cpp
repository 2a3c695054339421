#include "EncodingUtil.h"

#include <windows.h>

#include <limits>

namespace TavlenLauncher {

namespace {

// The conversion calls count in int, and one UTF-16 unit can take up to four
// bytes. A text beyond this is not something a person types or pastes into a
// path; it converts to nothing rather than overflow the count.
constexpr std::size_t kLongest = static_cast<std::size_t>(std::numeric_limits<int>::max() / 4);

} // namespace

std::string EncodingUtil::Encoding::GetBytes(std::wstring_view text) const {
    if (text.empty() || text.size() > kLongest) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int needed = ::WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), length, bytes.data(), needed, nullptr, nullptr);
    return bytes;
}

std::wstring EncodingUtil::Encoding::GetString(std::string_view bytes) const {
    if (bytes.empty() || bytes.size() > kLongest) {
        return {};
    }
    const int length = static_cast<int>(bytes.size());
    const int needed = ::MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    if (needed <= 0) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data(), length, text.data(), needed);
    return text;
}

EncodingUtil::Encoding EncodingUtil::GetSysAnsiEncoding() {
    // GetACP is declared here, beside its one user, rather than among the wrapped calls.
    const UINT codePage = ::GetACP();
    return Encoding(::IsValidCodePage(codePage) ? codePage : CP_UTF8);
}

} // namespace TavlenLauncher
