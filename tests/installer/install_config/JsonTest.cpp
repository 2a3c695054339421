/*
 * Tests the lenient JSON reader and the compact writer used for the install configuration. Three
 * parameterized suites pin down how given texts read, which texts must throw JsonException, and
 * the exact text written for given values. The round-trip tests check that writing and then
 * reading keeps values, member order, non-finite doubles and shortest double forms. The
 * hostile-input tests bound nesting, huge numbers and seeded random text, and accept only the
 * reader's own exception as a failure. The PrintTo overloads and the name lambdas make each
 * instance show its case name in test output.
 */
#include "Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using namespace TavlenLauncher::InstallConfigUtil;
using Json::JsonException;
using Json::Parser;
using Json::Serializer;

// Inserts members in list order through Set, so a repeated key keeps its first position and takes
// the later value.
ConfigMap MapOf(std::initializer_list<std::pair<const wchar_t*, ConfigValue>> members) {
    ConfigMap map;
    for (const auto& [key, value] : members) map.Set(key, value);
    return map;
}

struct ReadCase {
    const char* name;
    std::wstring text;
    ConfigValue expected;
};

// Makes gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class JsonReadTest : public testing::TestWithParam<ReadCase> {};

// The written text is computed only to show in the failure message; narrowing each wide character
// to char is enough for the mostly ASCII cases.
TEST_P(JsonReadTest, ReadsLeniently) {
    const auto& c = GetParam();
    const ConfigValue actual = Parser::Parse(c.text);
    const std::wstring written = Serializer::Serialize(actual);
    EXPECT_EQ(actual, c.expected) << "serialized: " << std::string(written.begin(), written.end());
}

// Shared by the read and write cases for overflowing doubles and the Infinity words.
const double kInfinity = std::numeric_limits<double>::infinity();

// Numbers are lenient but lossy: a sign may trail the digits (5- reads -5), and the sign U+00A4 is
// skipped after a sign or digit but starts a word at the front. A malformed number reads as zero,
// integer 0 when no point or exponent was seen (12abc, -5-) and 0.0 otherwise (1.2.3, 1e). Integer
// overflow gives 0, while the int64 minimum fits because the negative range is one larger. Double
// overflow gives infinity. A container or text that ends early reads as null only when a blank
// follows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReadTest,
    testing::Values(
        ReadCase{"DuplicateKeyKeepsLastValue", L"{\"install\":1,\"install\":2}", MapOf({{L"install", 2}})},
        ReadCase{"OptionalAndRepeatedCommasInList", L"[1 2,,3,]", ConfigList{1, 2, 3}},
        ReadCase{"LeadingAndTrailingCommasInObject", L"{,\"a\":1,,}", MapOf({{L"a", 1}})},
        ReadCase{"UnknownWordAsMemberValueIsNull", L"{\"a\":tru}", MapOf({{L"a", nullptr}})},
        ReadCase{"UnquotedKeyLosesObject", L"{abc:1}", nullptr},
        ReadCase{"ValueMissingBeforeBraceThenBlank", L"{\"a\":} ", nullptr},
        ReadCase{"KeyWithoutColonLosesObject", L"{\"a\" 1}", nullptr},
        ReadCase{"ObjectRunsIntoEndAfterBlank", L"{\"a\":1 ", nullptr},
        ReadCase{"ListRunsIntoEndAfterBlank", L"[1 ", nullptr},
        ReadCase{"OnlyWhiteSpace", L" \t\r\n\u3000", nullptr},
        ReadCase{"ByteOrderMarkIsAWord", L"\uFEFF{\"a\":1}", nullptr},
        ReadCase{"TextAfterFirstValueIgnored", L"{\"a\":1} garbage", MapOf({{L"a", 1}})},
        ReadCase{"Literals", L"[true,false,null]", ConfigList{true, false, nullptr}},
        ReadCase{"CaseSensitiveLiteral", L"[True]", nullptr},
        ReadCase{"EscapeUnicode", L"\"\\u4e2d\"", L"\u4e2d"},
        ReadCase{"EscapeSlash", L"\"a\\/b\"", L"a/b"},
        ReadCase{"EscapeUnknownDropped", L"\"a\\qb\"", L"ab"},
        ReadCase{"EscapePlusHex", L"\"\\u+041\"", L"A"},
        ReadCase{"EscapeHexPrefix", L"\"\\u0x41\"", L"A"},
        ReadCase{"EscapeControls", L"\"\\b\\f\\n\\r\\t\\\"\\\\\"", L"\b\f\n\r\t\"\\"},
        ReadCase{"LoneSurrogateKept", L"\"\\ud800x\"", std::wstring{wchar_t(0xD800), L'x'}},
        ReadCase{"UnterminatedString", L"\"abc", L"abc"},
        ReadCase{"MemberOrderOfFirstInsertion", L"{\"b\":1,\"a\":2,\"b\":3}", MapOf({{L"b", 3}, {L"a", 2}})},
        ReadCase{"NestedContainers", L"{\"x\":[{\"y\":[]},{}]}",
                 MapOf({{L"x", ConfigList{MapOf({{L"y", ConfigList{}}}), ConfigMap{}}}})},
        ReadCase{"StrayCloserAsValueIsNull", L"[1,{\"a\":]}] ", ConfigList{1, MapOf({{L"a", nullptr}})}},
        ReadCase{"LeadingZeros", L"007", 7},
        ReadCase{"Negative", L"-5", -5},
        ReadCase{"TrailingSign", L"5-", -5},
        ReadCase{"CurrencySignAfterSign", L"-\u00A45", -5},
        ReadCase{"CurrencySignStartsAWord", L"\u00A45", nullptr},
        ReadCase{"CurrencySignAfter", L"5\u00A4", 5},
        ReadCase{"Fraction", L"1.5", 1.5},
        ReadCase{"Exponent", L"1e3", 1000.0},
        ReadCase{"PointWithoutDigits", L"1.", 1.0},
        ReadCase{"TrailingLetters", L"12abc", 0},
        ReadCase{"TwoPoints", L"1.2.3", 0.0},
        ReadCase{"IntegerOverflow", L"99999999999999999999", 0},
        ReadCase{"Int64Minimum", L"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        ReadCase{"Int64MaximumPlusOne", L"9223372036854775808", 0},
        ReadCase{"DoubleOverflow", L"1e999", kInfinity},
        ReadCase{"NegativeDoubleOverflow", L"-1e999", -kInfinity},
        ReadCase{"InfinityWord", L"Infinity", kInfinity},
        ReadCase{"MinusInfinityWord", L"-Infinity", -kInfinity},
        ReadCase{"InfinityWordsAsMembers", L"{\"a\":Infinity,\"b\":[-Infinity]}",
                 MapOf({{L"a", kInfinity}, {L"b", ConfigList{-kInfinity}}})},
        ReadCase{"InfinityWordCaseSensitive", L"{\"a\":infinity}", MapOf({{L"a", nullptr}})},
        ReadCase{"InfinityWordWithMoreLetters", L"[Infinityx]", nullptr},
        ReadCase{"MinusInfinityWordWithMoreLetters", L"-Infinityx", 0},
        ReadCase{"PlusInfinityIsNoWriterForm", L"+Infinity", nullptr},
        ReadCase{"TwoSigns", L"-5-", 0},
        ReadCase{"ExponentWithoutDigits", L"1e", 0.0},
        ReadCase{"NegativeExponent", L"25e-1", 2.5}),
    [](const auto& info) { return info.param.name; });

struct ErrorCase {
    const char* name;
    std::wstring text;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class JsonErrorTest : public testing::TestWithParam<ErrorCase> {};

// Any exception type other than JsonException fails the case.
TEST_P(JsonErrorTest, Throws) { EXPECT_THROW(Parser::Parse(GetParam().text), JsonException); }

// These contrast with the read cases: {"a":1 followed by a blank reads as null, while the same
// text ending at the last character throws, and a colon where a list element should be is an error
// rather than a skipped item.
INSTANTIATE_TEST_SUITE_P(Cases, JsonErrorTest,
                         testing::Values(ErrorCase{"Empty", L""},
                                         ErrorCase{"ValueMissingBeforeBraceAtEnd", L"{\"a\":}"},
                                         ErrorCase{"ObjectCutAfterValue", L"{\"a\":1"},
                                         ErrorCase{"ObjectCutAfterColon", L"{\"a\":"},
                                         ErrorCase{"ObjectCutAfterKey", L"{\"a\""},
                                         ErrorCase{"ListCutAfterComma", L"[1,"},
                                         ErrorCase{"EscapeCutShort", L"\"\\u12"},
                                         ErrorCase{"EscapeMinus", L"\"\\u-041\""},
                                         ErrorCase{"EscapeNotHex", L"\"\\u12g4\""},
                                         ErrorCase{"EscapeOnlyPrefix", L"\"\\u+0x\""},
                                         ErrorCase{"ColonAsListElement", L"[1,:2]"}),
                         [](const auto& info) { return info.param.name; });

struct WriteCase {
    const char* name;
    ConfigValue value;
    std::wstring expected;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class JsonWriteTest : public testing::TestWithParam<WriteCase> {};

// The expected text must match exactly, including case and escaping.
TEST_P(JsonWriteTest, WritesCompactText) { EXPECT_EQ(Serializer::Serialize(GetParam().value), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonWriteTest,
    testing::Values(
        WriteCase{"Integer", 5, L"5"}, WriteCase{"NegativeInteger", -5, L"-5"},
        WriteCase{"Int64Minimum", std::numeric_limits<std::int64_t>::min(), L"-9223372036854775808"},
        WriteCase{"UnsignedMaximum", std::numeric_limits<std::uint64_t>::max(), L"18446744073709551615"},
        WriteCase{"WholeDouble", 1.0, L"1"}, WriteCase{"Tenth", 0.1, L"0.1"},
        WriteCase{"TenToSixteen", 1e16, L"10000000000000000"}, WriteCase{"TenToSeventeen", 1e17, L"1E+17"},
        WriteCase{"SmallestFixed", 0.0001, L"0.0001"}, WriteCase{"LargestScientific", 0.00001, L"1E-05"},
        WriteCase{"ScientificFraction", 1.5e-7, L"1.5E-07"}, WriteCase{"Fraction", 123.456, L"123.456"},
        WriteCase{"LargeExponent", 1.2345e300, L"1.2345E+300"}, WriteCase{"Zero", 0.0, L"0"},
        WriteCase{"NegativeZero", -0.0, L"-0"}, WriteCase{"NaN", std::nan(""), L"NaN"},
        WriteCase{"Infinity", kInfinity, L"Infinity"}, WriteCase{"NegativeInfinity", -kInfinity, L"-Infinity"},
        WriteCase{"FloatShortest", 0.1f, L"0.1"}, WriteCase{"FloatFixedBelowBillion", 123456792.0f, L"123456790"},
        WriteCase{"FloatScientificFromBillion", 1e9f, L"1E+09"},
        WriteCase{"CjkEscaped", L"\u4e2d", L"\"\\u4e2d\""}, WriteCase{"DeleteEscaped", L"\u007f", L"\"\\u007f\""},
        WriteCase{"ControlEscaped", L"\u0001", L"\"\\u0001\""}, WriteCase{"Tab", L"\t", L"\"\\t\""},
        WriteCase{"SlashKept", L"a/b", L"\"a/b\""}, WriteCase{"QuoteAndBackslash", L"\"\\", L"\"\\\"\\\\\""},
        WriteCase{"SurrogatePairEscapedPerUnit", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)},
                  L"\"\\ud83d\\ude00\""},
        WriteCase{"Literals", ConfigList{true, false, nullptr}, L"[true,false,null]"},
        WriteCase{"InstallDocument", MapOf({{L"install", MapOf({{L"installExe", L"U2thcm4xMjM="}})}}),
                  L"{\"install\":{\"installExe\":\"U2thcm4xMjM=\"}}"},
        WriteCase{"EmptyContainers", ConfigList{ConfigMap{}, ConfigList{}}, L"[{},[]]"}),
    [](const auto& info) { return info.param.name; });

// Mixes escapes, a non-ASCII string, a small double, an empty string, an empty map and a large
// negative integer, so the round trip covers each value kind.
TEST(JsonRoundTrip, ReadBackKeepsValuesAndOrder) {
    ConfigMap document = MapOf({{L"zeta", 1},
                                {L"alpha", L"\u4e2d/\"x\"\n"},
                                {L"list", ConfigList{-3, 2.5, 1e-7, true, nullptr, L""}},
                                {L"nested", MapOf({{L"b", ConfigMap{}}, {L"a", -9223372036854775807LL}})}});
    document.Set(L"zeta", 2); // keeps its first place
    const ConfigValue read = Parser::Parse(Serializer::Serialize(document));
    // Comparing the whole ConfigValue checks kinds as well as values, so -3 must come back as an
    // integer and 2.5 as a double.
    EXPECT_EQ(read, ConfigValue(document));
    ASSERT_TRUE(read.IsMap());
    // Confirms that re-setting zeta kept it first instead of moving it behind the members added
    // later.
    EXPECT_EQ(read.AsMap().begin()->first, L"zeta");
}

// The writer's words for doubles that JSON has no number for read back as
// those doubles, so a document that once held 1e999 loses nothing on its next
// load and writes back to the same text.
TEST(JsonRoundTrip, NonFiniteDoublesReadBack) {
    // -1e999 overflows to negative infinity and is written as -Infinity; NaN is written as a bare
    // word, and a blank before a closing brace is dropped.
    const struct {
        std::wstring text;
        std::wstring written;
    } cases[] = {
        {L"{\"install\":{\"a\":1},\"big\":[1e999],\"keep\":\"me\"}",
         L"{\"install\":{\"a\":1},\"big\":[Infinity],\"keep\":\"me\"}"},
        {L"[NaN,Infinity,-Infinity,-1e999]", L"[NaN,Infinity,-Infinity,-Infinity]"},
        {L"{\"n\":NaN }", L"{\"n\":NaN}"},
        {L"NaN", L"NaN"},
    };
    for (const auto& c : cases) {
        const std::string label(c.text.begin(), c.text.end());
        const ConfigValue first = Parser::Parse(c.text);
        const std::wstring written = Serializer::Serialize(first);
        EXPECT_EQ(written, c.written) << label;
        const ConfigValue second = Parser::Parse(written);
        EXPECT_EQ(Serializer::Serialize(second), written) << label;
    }

    // Reading the written form and reading the original give equal documents, with all three
    // members present and keep still intact.
    const ConfigValue document = Parser::Parse(cases[0].written);
    EXPECT_EQ(document, Parser::Parse(cases[0].text));
    ASSERT_TRUE(document.IsMap());
    EXPECT_EQ(document.AsMap().Size(), 3u);
    EXPECT_EQ(*document.AsMap().Find(L"keep"), ConfigValue(L"me"));

    // Checked with isnan because a NaN double compares unequal to itself, so an equality against
    // an expected NaN value could not pass.
    const ConfigValue nan = Parser::Parse(L"NaN");
    ASSERT_EQ(nan.GetKind(), ConfigValue::Kind::Double);
    EXPECT_TRUE(std::isnan(nan.AsDouble()));
}

// 1e16 is written without a point or exponent, so it reads back as an Integer; 1e17 is written as
// 1E+17 and stays a double.
TEST(JsonRoundTrip, WholeDoublesComeBackAsIntegers) {
    EXPECT_EQ(Parser::Parse(Serializer::Serialize(1e16)), ConfigValue(10000000000000000LL));
    EXPECT_EQ(Parser::Parse(Serializer::Serialize(1e17)), ConfigValue(1e17));
}

// Random 64-bit patterns reinterpreted as doubles cover subnormals, extreme exponents and both
// signs; the fixed seed makes a failure reproduce.
TEST(JsonRoundTrip, ShortestDoublesReadBackExactly) {
    std::mt19937_64 random(12345);
    for (int i = 0; i < 2000; ++i) {
        double value;
        do {
            const std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
        } while (!std::isfinite(value));
        const ConfigValue read = Parser::Parse(Serializer::Serialize(value));
        // Whole values can come back as integers, so they are converted before comparing with the
        // original.
        const double back = read.GetKind() == ConfigValue::Kind::Integer ? static_cast<double>(read.AsInteger())
                                                                           : read.AsDouble();
        ASSERT_EQ(back, value) << i;
    }
}

// A valid document cut at every offset reads as something or fails with the
// reader's own error, never with anything else.
TEST(JsonHostileInput, EveryPrefixOfAValidDocument) {
    const std::wstring document =
        L"{\"install\":{\"installExe\":\"U2thcm4=\",\"n\":[1,-2.5e3,true,false,null,\"\\u4e2d\\n\"]},\"v\":\"1.1\"}";
    // Every length from 0, which throws as empty text, up to the full text is tried, each with and
    // without a trailing blank, because a cut container followed by a blank reads as null instead
    // of throwing.
    for (std::size_t length = 0; length <= document.size(); ++length) {
        for (const std::wstring& suffix : {std::wstring(), std::wstring(L" ")}) {
            const std::wstring text = document.substr(0, length) + suffix;
            try {
                const ConfigValue value = Parser::Parse(text);
                if (length == document.size()) {
                    EXPECT_TRUE(value.IsMap());
                }
            } catch (const JsonException&) {
                // Only the complete document followed by a blank is required not to throw.
                EXPECT_TRUE(suffix.empty() || length < document.size()) << length;
            }
        }
    }
}

// Exactly kMaxDepth nested lists read; one more level throws, and a million levels must also end
// in JsonException rather than any other failure.
TEST(JsonHostileInput, NestingBound) {
    auto nested = [](int depth, wchar_t open, wchar_t close) {
        return std::wstring(static_cast<std::size_t>(depth), open) + std::wstring(static_cast<std::size_t>(depth), close);
    };
    EXPECT_TRUE(Parser::Parse(nested(Parser::kMaxDepth, L'[', L']')).IsList());
    EXPECT_THROW(Parser::Parse(nested(Parser::kMaxDepth + 1, L'[', L']')), JsonException);
    EXPECT_THROW(Parser::Parse(nested(1'000'000, L'[', L']')), JsonException);

    std::wstring objects;
    // Nests objects through member values with no closers, so the depth limit must also count
    // objects.
    for (int i = 0; i < 1'000'000; ++i) objects += L"{\"a\":";
    EXPECT_THROW(Parser::Parse(objects), JsonException);
}

// 100,000 nines overflow as an integer and read as 0, but with .0 appended the text is a double
// and overflows to infinity; a huge negative exponent underflows the 400-digit fraction to 0.0.
TEST(JsonHostileInput, HugeNumbersAndLongWords) {
    const std::wstring digits(100'000, L'9');
    EXPECT_EQ(Parser::Parse(digits), ConfigValue(0));
    EXPECT_EQ(Parser::Parse(digits + L".0"), ConfigValue(kInfinity));
    EXPECT_EQ(Parser::Parse(L"0." + digits.substr(0, 400) + L"e-99999"), ConfigValue(0.0));
}

// Random text over the reader's alphabet, and random edits of a valid document;
// bounded and seeded so that a failure reproduces. The only acceptable failure is
// the reader's own exception, and whatever is read must reach a text that reads
// and writes back to itself after one round (a round may lose what the writer's
// forms cannot say: -0 reads back as the integer 0).
TEST(JsonHostileInput, RandomText) {
    // Holds the characters the reader treats specially: structure, quote and backslash, escape
    // letters, hex digits with the x prefix, signs, exponent marks, U+00A4, a CJK character, the
    // ideographic space, the letters of the literals, a tab and a lone surrogate.
    static const std::wstring kAlphabet =
        std::wstring(L"{}[],:\"\\ u0123456789abcdefxX+-.eE\u00A4\u4e2d\u3000tnrul\t") + wchar_t(0xD800);
    static const std::wstring kDocument =
        L"{\"install\":{\"installExe\":\"U2thcm4=\",\"n\":[1,-2.5e3,true,false,null,\"\\u4e2d\\n\"]},\"v\":[[{}]]}";
    std::mt19937 random(20261212);
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 64);
    std::uniform_int_distribution<int> edits(1, 4);
    int read = 0;
    // Even iterations build random text of up to 64 characters; odd iterations apply one to four
    // random edits to a valid document, so that most inputs stay close to something readable.
    for (int i = 0; i < 120000; ++i) {
        std::wstring text;
        if (i % 2 == 0) {
            const int n = length(random);
            for (int k = 0; k < n; ++k) text += kAlphabet[pick(random)];
        } else {
            text = kDocument;
            for (int k = edits(random); k > 0 && !text.empty(); --k) {
                const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random);
                // Each edit replaces, inserts or deletes one character at a random position.
                switch (random() % 3) {
                case 0: text[at] = kAlphabet[pick(random)]; break;
                case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), kAlphabet[pick(random)]); break;
                default: text.erase(at, 1); break;
                }
            }
        }
        try {
            const ConfigValue value = Parser::Parse(text);
            ++read;
            // settled is the text after one write-read-write cycle; from there, reading and
            // writing must reproduce it exactly.
            const std::wstring settled = Serializer::Serialize(Parser::Parse(Serializer::Serialize(value)));
            ASSERT_EQ(Serializer::Serialize(Parser::Parse(settled)), settled);
        } catch (const JsonException&) {
        }
    }
    // Guards against a generator whose inputs all throw, which would let the test pass without
    // checking any round trip.
    EXPECT_GT(read, 0);
}

} // namespace
