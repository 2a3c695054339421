#include "Json.h"

#include "WhiteSpace.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace TavlenLauncher::InstallConfigUtil::Json {

namespace {

constexpr wchar_t kCurrencySign = L'\u00A4';

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

int HexDigitValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// The culture-neutral number word: at most one sign and at most one currency sign,
// each either before or after the digits.
struct NumberWord {
    bool negative = false;
    std::wstring_view body;
};

bool SplitNumberWord(std::wstring_view word, NumberWord& result) {
    bool sawSign = false;
    bool sawCurrency = false;
    auto takeAffix = [&](wchar_t c) {
        if (!sawSign && (c == L'-' || c == L'+')) {
            sawSign = true;
            result.negative = c == L'-';
            return true;
        }
        if (!sawCurrency && c == kCurrencySign) {
            sawCurrency = true;
            return true;
        }
        return false;
    };
    std::size_t begin = 0;
    while (begin < word.size() && takeAffix(word[begin])) ++begin;
    // The body runs over digits, points and exponent marks; a sign belongs to it
    // only right after an exponent mark.
    std::size_t bodyEnd = begin;
    while (bodyEnd < word.size()) {
        const wchar_t c = word[bodyEnd];
        const bool exponentSign = (c == L'+' || c == L'-') && bodyEnd > begin &&
                                  (word[bodyEnd - 1] == L'e' || word[bodyEnd - 1] == L'E');
        if (!IsDigit(c) && c != L'.' && c != L'e' && c != L'E' && !exponentSign) break;
        ++bodyEnd;
    }
    for (std::size_t i = bodyEnd; i < word.size(); ++i)
        if (!takeAffix(word[i])) return false;
    result.body = word.substr(begin, bodyEnd - begin);
    return !result.body.empty();
}

std::int64_t ReadInteger(std::wstring_view word) {
    NumberWord number;
    if (!SplitNumberWord(word, number)) return 0;
    std::uint64_t magnitude = 0;
    const std::uint64_t limit = number.negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    for (wchar_t c : number.body) {
        if (!IsDigit(c)) return 0;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - L'0');
        if (magnitude > (limit - digit) / 10) return 0;
        magnitude = magnitude * 10 + digit;
    }
    if (!number.negative) return static_cast<std::int64_t>(magnitude);
    return magnitude == (std::uint64_t{1} << 63) ? std::numeric_limits<std::int64_t>::min()
                                                 : -static_cast<std::int64_t>(magnitude);
}

double ReadDouble(std::wstring_view word) {
    NumberWord number;
    if (!SplitNumberWord(word, number)) return 0.0;
    // digits [. digits] [e [sign] digits], with at least one mantissa digit.
    std::string ascii = number.negative ? "-" : "";
    std::size_t i = 0;
    const auto body = number.body;
    int mantissaDigits = 0;
    while (i < body.size() && IsDigit(body[i])) ascii += static_cast<char>(body[i++]), ++mantissaDigits;
    if (i < body.size() && body[i] == L'.') {
        ascii += '.';
        ++i;
        while (i < body.size() && IsDigit(body[i])) ascii += static_cast<char>(body[i++]), ++mantissaDigits;
    }
    if (mantissaDigits == 0) return 0.0;
    if (i < body.size() && (body[i] == L'e' || body[i] == L'E')) {
        ascii += 'e';
        ++i;
        if (i < body.size() && (body[i] == L'+' || body[i] == L'-')) ascii += static_cast<char>(body[i++]);
        int exponentDigits = 0;
        while (i < body.size() && IsDigit(body[i])) ascii += static_cast<char>(body[i++]), ++exponentDigits;
        if (exponentDigits == 0) return 0.0;
    }
    if (i != body.size()) return 0.0;
    // strtod rounds correctly and gives infinity (or zero) of the right sign when
    // the value lies beyond the double range; the process never changes the C
    // locale, so the decimal point is '.'.
    return std::strtod(ascii.c_str(), nullptr);
}

// Shortest round-trip digits of a finite, non-zero value, as a digit string and
// the decimal exponent of its first digit.
template <typename Float>
void ShortestDigits(Float value, std::string& digits, int& exponent) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    digits.clear();
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9') digits += c;
    exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
}

// Fixed notation while the first digit's exponent lies in [-4, fixedBelow),
// scientific (1.5E-07, 1E+17) otherwise.
template <typename Float>
std::wstring FormatFloating(Float value, int fixedBelow) {
    if (std::isnan(value)) return L"NaN";
    if (std::isinf(value)) return value > 0 ? L"Infinity" : L"-Infinity";
    if (value == 0) return std::signbit(value) ? L"-0" : L"0";
    std::string digits;
    int exponent = 0;
    ShortestDigits(std::fabs(value), digits, exponent);
    std::string out = value < 0 ? "-" : "";
    if (exponent >= -4 && exponent < fixedBelow) {
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else if (digits.size() <= static_cast<std::size_t>(exponent) + 1) {
            out += digits;
            out.append(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
        } else {
            out += digits.substr(0, static_cast<std::size_t>(exponent) + 1);
            out += '.';
            out += digits.substr(static_cast<std::size_t>(exponent) + 1);
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'E';
        out += exponent < 0 ? '-' : '+';
        const std::string exponentText = std::to_string(exponent < 0 ? -exponent : exponent);
        if (exponentText.size() < 2) out += '0';
        out += exponentText;
    }
    return std::wstring(out.begin(), out.end());
}

template <typename Integer>
std::wstring FormatInteger(Integer value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::wstring(buffer, result.ptr);
}

// The words the writer gives doubles that have no JSON number, so that what it
// writes reads back: a document holding 1e999 must survive a save and a load.
constexpr std::wstring_view kNaN = L"NaN";
constexpr std::wstring_view kInfinityWord = L"Infinity";
constexpr std::wstring_view kNegativeInfinityWord = L"-Infinity";

} // namespace

bool Parser::IsWordBreak(wchar_t c) {
    switch (c) {
    case L'{':
    case L'}':
    case L'[':
    case L']':
    case L',':
    case L':':
    case L'"':
        return true;
    default:
        return IsUnicodeWhiteSpace(c);
    }
}

ConfigValue Parser::Parse(std::wstring_view text) {
    Parser parser(text);
    return parser.ParseByToken(parser.NextToken());
}

void Parser::EatWhitespace() {
    if (AtEnd()) throw JsonException("JSON text ended where a value or token was expected");
    while (IsUnicodeWhiteSpace(Peek())) {
        Read();
        if (AtEnd()) return;
    }
}

Parser::TOKEN Parser::NextToken() {
    EatWhitespace();
    if (AtEnd()) return TOKEN::End;
    switch (Peek()) {
    case L'{':
        return TOKEN::ObjectStart;
    case L'}':
        Read();
        return TOKEN::ObjectEnd;
    case L'[':
        return TOKEN::ArrayStart;
    case L']':
        Read();
        return TOKEN::ArrayEnd;
    case L',':
        Read();
        return TOKEN::Comma;
    case L'"':
        return TOKEN::String;
    case L':':
        return TOKEN::Colon;
    case L'-':
        return TOKEN::Number;
    default:
        break;
    }
    if (IsDigit(Peek())) return TOKEN::Number;
    if (WordAhead(kNaN) || WordAhead(kInfinityWord)) return TOKEN::Number;
    const std::wstring word = NextWord();
    if (word == L"false") return TOKEN::False;
    if (word == L"true") return TOKEN::True;
    if (word == L"null") return TOKEN::Null;
    return TOKEN::End;
}

bool Parser::WordAhead(std::wstring_view word) const {
    if (!text.substr(position).starts_with(word)) return false;
    const std::size_t end = position + word.size();
    return end == text.size() || IsWordBreak(text[end]);
}

std::wstring Parser::NextWord() {
    std::wstring word;
    while (!AtEnd() && !IsWordBreak(Peek())) word += Read();
    return word;
}

ConfigValue Parser::ParseByToken(TOKEN token) {
    switch (token) {
    case TOKEN::ObjectStart:
        return ParseObject();
    case TOKEN::ArrayStart:
        return ParseArray();
    case TOKEN::String:
        return ConfigValue(ParseString());
    case TOKEN::Number:
        return ParseNumber();
    case TOKEN::True:
        return ConfigValue(true);
    case TOKEN::False:
        return ConfigValue(false);
    default:
        return ConfigValue();
    }
}

ConfigValue Parser::ParseObject() {
    if (++depth > kMaxDepth) throw JsonException("JSON nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    Read(); // {
    ConfigMap map;
    for (;;) {
        const TOKEN token = NextToken();
        if (token == TOKEN::End) {
            --depth;
            return ConfigValue();
        }
        if (token == TOKEN::Comma) continue;
        if (token == TOKEN::ObjectEnd) {
            --depth;
            return ConfigValue(std::move(map));
        }
        // Whatever the token, the key is read as a string whose "opening quote" is
        // the next unread character.
        std::wstring key = ParseString();
        if (NextToken() != TOKEN::Colon) {
            --depth;
            return ConfigValue();
        }
        Read(); // :
        ConfigValue value = ParseByToken(NextToken());
        map.Set(std::move(key), std::move(value));
    }
}

ConfigValue Parser::ParseArray() {
    if (++depth > kMaxDepth) throw JsonException("JSON nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    Read(); // [
    ConfigList list;
    for (;;) {
        const TOKEN token = NextToken();
        if (token == TOKEN::End) {
            --depth;
            return ConfigValue();
        }
        if (token == TOKEN::ArrayEnd) {
            --depth;
            return ConfigValue(std::move(list));
        }
        if (token == TOKEN::Comma) continue;
        // Every other element token is consumed by reading its value; a colon is
        // not, and would be seen again for ever.
        if (token == TOKEN::Colon) throw JsonException("JSON array holds ':' where an element was expected");
        list.push_back(ParseByToken(token));
    }
}

std::wstring Parser::ParseString() {
    std::wstring result;
    if (!AtEnd()) Read(); // the opening quote, or whatever stands in its place
    while (!AtEnd()) {
        const wchar_t c = Read();
        if (c == L'"') break;
        if (c != L'\\') {
            result += c;
            continue;
        }
        if (AtEnd()) break;
        switch (const wchar_t escaped = Read()) {
        case L'"':
        case L'\\':
        case L'/':
            result += escaped;
            break;
        case L'b':
            result += L'\b';
            break;
        case L'f':
            result += L'\f';
            break;
        case L'n':
            result += L'\n';
            break;
        case L'r':
            result += L'\r';
            break;
        case L't':
            result += L'\t';
            break;
        case L'u':
            result += ParseUnicodeEscape();
            break;
        default:
            break; // unknown escapes drop both characters
        }
    }
    return result;
}

wchar_t Parser::ParseUnicodeEscape() {
    if (text.size() - position < 4) throw JsonException("JSON text ended inside a \\u escape");
    const std::wstring_view digits = text.substr(position, 4);
    position += 4;
    std::size_t i = 0;
    if (digits[i] == L'+') ++i;
    if (i + 1 < digits.size() && digits[i] == L'0' && (digits[i + 1] == L'x' || digits[i + 1] == L'X')) i += 2;
    if (i == digits.size()) throw JsonException("JSON \\u escape holds no hexadecimal digits");
    unsigned value = 0;
    for (; i < digits.size(); ++i) {
        const int digit = HexDigitValue(digits[i]);
        if (digit < 0) throw JsonException("JSON \\u escape is not a hexadecimal number");
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<wchar_t>(value);
}

ConfigValue Parser::ParseNumber() {
    const std::wstring word = NextWord();
    if (word == kNaN) return ConfigValue(std::numeric_limits<double>::quiet_NaN());
    if (word == kInfinityWord) return ConfigValue(std::numeric_limits<double>::infinity());
    if (word == kNegativeInfinityWord) return ConfigValue(-std::numeric_limits<double>::infinity());
    if (word.find_first_of(L".eE") == std::wstring::npos) return ConfigValue(ReadInteger(word));
    return ConfigValue(ReadDouble(word));
}

std::wstring Serializer::Serialize(const ConfigValue& value) {
    Serializer serializer;
    serializer.SerializeValue(value);
    return std::move(serializer.builder);
}

void Serializer::SerializeValue(const ConfigValue& value) {
    switch (value.GetKind()) {
    case ConfigValue::Kind::Null:
        builder += L"null";
        break;
    case ConfigValue::Kind::String:
        SerializeString(value.AsString());
        break;
    case ConfigValue::Kind::Bool:
        builder += value.AsBool() ? L"true" : L"false";
        break;
    case ConfigValue::Kind::List:
        SerializeArray(value.AsList());
        break;
    case ConfigValue::Kind::Map:
        SerializeObject(value.AsMap());
        break;
    default:
        SerializeOther(value);
        break;
    }
}

void Serializer::SerializeObject(const ConfigMap& map) {
    builder += L'{';
    bool first = true;
    for (const auto& [key, member] : map) {
        if (!first) builder += L',';
        first = false;
        SerializeString(key);
        builder += L':';
        SerializeValue(member);
    }
    builder += L'}';
}

void Serializer::SerializeArray(const ConfigList& list) {
    builder += L'[';
    bool first = true;
    for (const auto& element : list) {
        if (!first) builder += L',';
        first = false;
        SerializeValue(element);
    }
    builder += L']';
}

void Serializer::SerializeString(std::wstring_view text) {
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    builder += L'"';
    for (wchar_t c : text) {
        switch (c) {
        case L'"':
            builder += L"\\\"";
            break;
        case L'\\':
            builder += L"\\\\";
            break;
        case L'\b':
            builder += L"\\b";
            break;
        case L'\f':
            builder += L"\\f";
            break;
        case L'\n':
            builder += L"\\n";
            break;
        case L'\r':
            builder += L"\\r";
            break;
        case L'\t':
            builder += L"\\t";
            break;
        default:
            if (c >= 0x20 && c <= 0x7E) {
                builder += c;
            } else {
                const auto unit = static_cast<std::uint32_t>(c) & 0xFFFF;
                builder += L"\\u";
                builder += kHex[(unit >> 12) & 0xF];
                builder += kHex[(unit >> 8) & 0xF];
                builder += kHex[(unit >> 4) & 0xF];
                builder += kHex[unit & 0xF];
            }
            break;
        }
    }
    builder += L'"';
}

void Serializer::SerializeOther(const ConfigValue& value) {
    switch (value.GetKind()) {
    case ConfigValue::Kind::Integer:
        builder += FormatInteger(value.AsInteger());
        break;
    case ConfigValue::Kind::UnsignedInteger:
        builder += FormatInteger(value.AsUnsignedInteger());
        break;
    case ConfigValue::Kind::Double:
        builder += FormatFloating(value.AsDouble(), 17);
        break;
    case ConfigValue::Kind::Float:
        builder += FormatFloating(value.AsFloat(), 9);
        break;
    default:
        builder += L"null";
        break;
    }
}

} // namespace TavlenLauncher::InstallConfigUtil::Json
