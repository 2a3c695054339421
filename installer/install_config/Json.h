#pragma once

#include "ConfigValue.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace TavlenLauncher::InstallConfigUtil::Json {

// The few inputs the lenient reader cannot skip over: the text ending where a
// token or a \u escape is still required, a malformed \u escape, a ':' standing
// for an array element, and nesting deeper than Parser::kMaxDepth.
class JsonException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A lenient JSON reader: it does not validate, skips what it does not expect and
// gives a null value for most malformed input. Text after the first value is
// never looked at. It also takes back the writer's NaN, Infinity and -Infinity.
class Parser {
public:
    enum class TOKEN {
        End = 0,
        ObjectStart = 1,
        ObjectEnd = 2,
        ArrayStart = 3,
        ArrayEnd = 4,
        Colon = 5,
        Comma = 6,
        String = 7,
        Number = 8,
        True = 9,
        False = 10,
        Null = 11,
    };

    // Objects and arrays nested deeper than this raise a JsonException instead of
    // recursing further, so that hostile input cannot exhaust the stack.
    static constexpr int kMaxDepth = 256;

    // text holds UTF-16 code units.
    static ConfigValue Parse(std::wstring_view text);

    static bool IsWordBreak(wchar_t c);

private:
    explicit Parser(std::wstring_view text) : text(text) {}

    bool AtEnd() const { return position >= text.size(); }
    wchar_t Peek() const { return text[position]; }
    wchar_t Read() { return text[position++]; }

    void EatWhitespace();
    TOKEN NextToken();
    // The next characters are word and a word break or the end follows.
    bool WordAhead(std::wstring_view word) const;
    std::wstring NextWord();
    ConfigValue ParseByToken(TOKEN token);
    ConfigValue ParseObject();
    ConfigValue ParseArray();
    std::wstring ParseString();
    wchar_t ParseUnicodeEscape();
    ConfigValue ParseNumber();

    std::wstring_view text;
    std::size_t position = 0;
    int depth = 0;
};

// Writes compact JSON: no white space, every character outside printable ASCII
// escaped as \uXXXX.
class Serializer {
public:
    static std::wstring Serialize(const ConfigValue& value);

private:
    void SerializeValue(const ConfigValue& value);
    void SerializeObject(const ConfigMap& map);
    void SerializeArray(const ConfigList& list);
    void SerializeString(std::wstring_view text);
    void SerializeOther(const ConfigValue& value);

    std::wstring builder;
};

} // namespace TavlenLauncher::InstallConfigUtil::Json
