/*
 * Tests the UTF-16 and UTF-8 conversions in TextEncoding. Well-formed text has to convert both
 * ways. Unpaired surrogates and ill-formed UTF-8 have to become U+FFFD without swallowing the
 * characters that follow.
 */
#include "TextEncoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using TavlenLauncher::TextEncoding;

namespace {

// Builds a string from raw code units, which lets tests hold unpaired or reversed surrogates that
// a literal could not.
std::wstring Units(std::initializer_list<unsigned> units) {
    std::wstring text;
    for (const unsigned unit : units) text += static_cast<wchar_t>(unit);
    return text;
}

// Writes each byte as two uppercase hex digits and a space, so a failed comparison shows byte
// values. digits holds those three characters plus the terminator.
std::string Hex(const std::string& bytes) {
    std::string text;
    char digits[4];
    for (const unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X ", byte);
        text += digits;
    }
    return text;
}

constexpr unsigned kReplacement = 0xFFFD;

// Well-formed text and its UTF-8 form: each direction gives the other.
struct RoundTrip {
    const char* name;
    std::wstring text;
    std::string bytes;
};

// Each entry holds text and the UTF-8 bytes for it; the names mark the boundary each case sits on.
const RoundTrip kRoundTrips[] = {
    {"empty", L"", ""},
    {"ASCII", L"abc", "abc"},
    {"last one-byte form", Units({0x7F}), "\x7F"},
    {"first two-byte form", Units({0x80}), "\xC2\x80"},
    {"last two-byte form", Units({0x7FF}), "\xDF\xBF"},
    {"first three-byte form", Units({0x800}), "\xE0\xA0\x80"},
    {"CJK", Units({0x4E2D, 0x6587}), "\xE4\xB8\xAD\xE6\x96\x87"},
    {"just below the surrogates", Units({0xD7FF}), "\xED\x9F\xBF"},
    {"just above the surrogates", Units({0xE000}), "\xEE\x80\x80"},
    {"byte-order mark is kept", Units({0xFEFF, 'x'}), "\xEF\xBB\xBFx"},
    {"last of the BMP", Units({0xFFFF}), "\xEF\xBF\xBF"},
    {"first supplementary", Units({0xD800, 0xDC00}), "\xF0\x90\x80\x80"},
    {"emoji", Units({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
    {"CJK extension B", Units({0xD840, 0xDC0B}), "\xF0\xA0\x80\x8B"},
    {"last code point", Units({0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF"},
    {"pairs between other text", Units({'a', 0xD83D, 0xDE00, 0x4E2D, 0xD83D, 0xDE01, 'z'}),
     "a\xF0\x9F\x98\x80\xE4\xB8\xAD\xF0\x9F\x98\x81z"},
};

TEST(TextEncoding, WellFormedTextRoundTrips) {
    for (const auto& c : kRoundTrips) {
        EXPECT_EQ(Hex(TextEncoding::Utf16ToUtf8(c.text)), Hex(c.bytes)) << c.name;
        // Both directions are checked against the same pair, so neither conversion can hide a
        // fault in the other.
        EXPECT_EQ(TextEncoding::Utf8ToUtf16(c.bytes), c.text) << c.name;
    }
}

// Unpaired surrogates: each becomes U+FFFD on its own, and whatever follows it is kept.
TEST(TextEncoding, UnpairedSurrogatesBecomeReplacementCharacters) {
    const struct {
        const char* name;
        std::wstring text;
        std::string bytes;
    } cases[] = {
        {"high at the end", Units({'a', 0xD800}), "a\xEF\xBF\xBD"},
        {"high before a letter", Units({0xD83D, 'b'}), "\xEF\xBF\xBD" "b"},
        {"low alone", Units({0xDC00}), "\xEF\xBF\xBD"},
        {"reversed pair", Units({0xDE00, 0xD83D}), "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"two highs, then a low", Units({0xD83D, 0xD83D, 0xDE00}), "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"high before a BMP character", Units({0xDBFF, 0x4E2D}), "\xEF\xBF\xBD\xE4\xB8\xAD"},
    };
    // Only UTF-16 to UTF-8 is checked, because the replacement character cannot be turned back
    // into the surrogate it replaced.
    for (const auto& c : cases) EXPECT_EQ(Hex(TextEncoding::Utf16ToUtf8(c.text)), Hex(c.bytes)) << c.name;
}

// Ill-formed UTF-8: one U+FFFD per maximal subpart, as the Unicode standard
// recommends, and the byte after a cut sequence starts afresh.
TEST(TextEncoding, IllFormedUtf8BecomesReplacementCharacters) {
    const unsigned r = kReplacement;
    const struct {
        const char* name;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"overlong two-byte", "\xC0\xAF", Units({r, r})},
        {"overlong three-byte", "\xE0\x80\xAF", Units({r, r, r})},
        {"overlong four-byte", "\xF0\x80\x80\xAF", Units({r, r, r, r})},
        {"encoded surrogate", "\xED\xA0\x80", Units({r, r, r})},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", Units({r, r, r, r})},
        {"lead byte that never starts a sequence", "\xF5\x80", Units({r, r})},
        {"lone continuation byte", "a\x80z", Units({'a', r, 'z'})},
        {"FF", "\xFF", Units({r})},
        {"three-byte cut at the end", "\xE4\xB8", Units({r})},
        {"three-byte cut by a letter", "\xE4\xB8x", Units({r, 'x'})},
        {"four-byte cut by a new lead", "\xF0\x9F\x98\xE4\xB8\xAD", Units({r, 0x4E2D})},
        {"two-byte lead at the end", "ok\xC3", Units({'o', 'k', r})},
    };
    // Only UTF-8 to UTF-16 is checked here, because ill-formed input has no well-formed form to
    // convert back to.
    for (const auto& c : cases) EXPECT_EQ(TextEncoding::Utf8ToUtf16(c.bytes), c.text) << c.name;
}

} // namespace
