/*
 * Converts between UTF-8 and wide text one code point at a time. DecodeOne reads a code point or
 * U+FFFD, and AppendWide and AppendUtf8 write it out, as a surrogate pair when wchar_t has 16
 * bits. ToPath uses them to give paths to std::filesystem.
 */
#include "TextEncoding.h"

#include <cstdint>

namespace TavlenLauncher::CommonLogic {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at utf8[index], advancing index. Each maximal ill-formed
// subsequence becomes one U+FFFD, as the Unicode standard recommends.
char32_t DecodeOne(std::string_view utf8, std::size_t& index) {
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(utf8[at]); };
    const std::uint8_t lead = byte(index++);
    if (lead < 0x80) return lead;
    int trailing;
    char32_t code;
    std::uint8_t low = 0x80, high = 0xBF;
    // 0xC0, 0xC1, bytes above 0xF4 and the trailing bytes 0x80 to 0xBF never start a sequence; all
    // of them reach the final else.
    if (lead >= 0xC2 && lead <= 0xDF) { trailing = 1; code = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2; code = lead & 0x0F;
        // Narrowing the first trailing byte's range refuses overlong forms (E0 80..9F) and
        // surrogates (ED A0..BF); F0 and F4 likewise keep four-byte forms between U+10000 and
        // U+10FFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3; code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else return kReplacement;
    for (int i = 0; i < trailing; ++i) {
        if (index >= utf8.size()) return kReplacement;
        const std::uint8_t next = byte(index);
        // The offending byte is not consumed, so the next decode starts with it: E2 82 41 gives
        // U+FFFD, then 'A'.
        if (next < low || next > high) return kReplacement;
        // Only the first trailing byte has the narrowed range.
        low = 0x80;
        high = 0xBF;
        // E2 82 AC: code starts at 2, becomes 0x82, then 0x20AC.
        code = (code << 6) | (next & 0x3F);
        ++index;
    }
    return code;
}

void AppendWide(std::wstring& out, char32_t code) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (code >= 0x10000) {
            // U+1F600 becomes 0xF600, which gives the high unit 0xD83D and the low unit 0xDE00.
            code -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
            return;
        }
    }
    out.push_back(static_cast<wchar_t>(code));
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace

std::wstring TextEncoding::Utf8ToWide(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (std::size_t index = 0; index < utf8.size();) AppendWide(out, DecodeOne(utf8, index));
    return out;
}

std::string TextEncoding::WideToUtf8(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t code = static_cast<char32_t>(wide[i]);
        // The mask keeps only the value of the 16-bit unit.
        if constexpr (sizeof(wchar_t) == 2) code &= 0xFFFF;
        // A high surrogate joins the low surrogate that follows it into one code point; a lone
        // surrogate of either kind is replaced below.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < wide.size()) {
            const auto next = static_cast<char32_t>(wide[i + 1]) & 0xFFFF;
            if (next >= 0xDC00 && next <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            }
        }
        // This also catches values above U+10FFFF, which a 32-bit wchar_t can hold.
        if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = kReplacement;
        AppendUtf8(out, code);
    }
    return out;
}

std::filesystem::path TextEncoding::ToPath(std::wstring_view wide) {
#if defined(_WIN32)
    return std::filesystem::path(std::wstring(wide));
#else
    const std::string utf8 = WideToUtf8(wide);
    // The u8string constructor makes std::filesystem read the bytes as UTF-8 and not in the narrow
    // locale encoding.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#endif
}

} // namespace TavlenLauncher::CommonLogic
