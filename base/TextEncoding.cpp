/*
 * Converts between UTF-8 bytes and UTF-16 held in wstring. Utf8ToUtf16 checks each sequence
 * against the well-formed ranges and puts U+FFFD in place of a bad one. Utf16ToUtf8 pairs
 * surrogates and encodes each code point, and ToPath uses it to build a file-system path.
 */
#include "TextEncoding.h"

namespace TavlenLauncher {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Code points above U+FFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose top ten
// bits 0x3D give D83D and whose low ten bits 0x200 give DE00.
void AppendCodePoint(std::wstring& out, std::uint32_t codePoint) {
    if (codePoint < 0x10000) {
        out += static_cast<wchar_t>(codePoint);
        return;
    }
    codePoint -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (codePoint >> 10));
    out += static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF));
}

} // namespace

std::wstring TextEncoding::Utf8ToUtf16(std::string_view bytes) {
    return Utf8ToUtf16(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::wstring TextEncoding::Utf8ToUtf16(std::span<const std::uint8_t> bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t lead = bytes[i];
        if (lead < 0x80) {
            out += static_cast<wchar_t>(lead);
            ++i;
            continue;
        }
        int length = 0;
        std::uint32_t codePoint = 0;
        // The range of the second byte excludes overlong forms, surrogates and
        // values beyond U+10FFFF (Unicode table 3-7).
        std::uint8_t secondLow = 0x80, secondHigh = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
            if (lead == 0xE0) secondLow = 0xA0;
            if (lead == 0xED) secondHigh = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
            if (lead == 0xF0) secondLow = 0x90;
            if (lead == 0xF4) secondHigh = 0x8F;
        } else {
            out += kReplacement;
            ++i;
            continue;
        }
        std::size_t next = i + 1;
        bool complete = true;
        for (int k = 1; k < length; ++k, ++next) {
            const std::uint8_t low = k == 1 ? secondLow : 0x80;
            const std::uint8_t high = k == 1 ? secondHigh : 0xBF;
            if (next >= bytes.size() || bytes[next] < low || bytes[next] > high) {
                complete = false;
                break;
            }
            codePoint = (codePoint << 6) | (bytes[next] & 0x3F);
        }
        if (complete)
            AppendCodePoint(out, codePoint);
        else
            out += kReplacement; // the maximal subpart read so far
        // i resumes at the byte that failed, so that byte is decoded again as a lead: E2 82 41
        // gives one U+FFFD, then 'A'.
        i = next;
    }
    return out;
}

std::string TextEncoding::Utf16ToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The mask keeps 16 bits where wchar_t is 32 bits wide, so each element is treated as one
        // UTF-16 unit.
        std::uint32_t unit = static_cast<std::uint32_t>(text[i]) & 0xFFFF;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
            const std::uint32_t low = static_cast<std::uint32_t>(text[i + 1]) & 0xFFFF;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            } else {
                // Only the high surrogate is replaced; i is not advanced, so the following unit is
                // converted on its own.
                unit = kReplacement;
            }
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = kReplacement;
        }
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else if (unit < 0x10000) {
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (unit >> 18));
            out += static_cast<char>(0x80 | ((unit >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

std::filesystem::path TextEncoding::ToPath(std::wstring_view text) {
#if defined(_WIN32)
    return std::filesystem::path(std::wstring(text));
#else
    // Elsewhere the path is built from a u8string, so its bytes are taken as UTF-8 and not in the
    // locale's narrow encoding.
    const std::string utf8 = Utf16ToUtf8(text);
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#endif
}

} // namespace TavlenLauncher
