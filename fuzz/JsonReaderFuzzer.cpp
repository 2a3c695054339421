// The JSON reader on any UTF-8 text, as a stored configuration reaches it. What
// it reads must write, read back to an equal value and write again to the same
// text. Equal here is the writer's: numbers compare by value, so a whole double
// that comes back as an integer (1.0 is written 1) is equal, and NaN equals NaN.
// The one loss the writer's forms have: negative zero is written -0, which
// reads back as the integer 0 and is then written 0.
#include "Json.h"
#include "TextEncoding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace TavlenLauncher::InstallConfigUtil;
using Kind = ConfigValue::Kind;

bool IsNumber(const ConfigValue& value) {
    return value.GetKind() == Kind::Integer || value.GetKind() == Kind::Double;
}

double NumberOf(const ConfigValue& value) {
    return value.GetKind() == Kind::Integer ? static_cast<double>(value.AsInteger()) : value.AsDouble();
}

bool SameValue(const ConfigValue& a, const ConfigValue& b) {
    if (a.GetKind() == Kind::Integer && b.GetKind() == Kind::Integer) return a.AsInteger() == b.AsInteger();
    if (IsNumber(a) && IsNumber(b)) {
        const double x = NumberOf(a);
        const double y = NumberOf(b);
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    if (a.GetKind() != b.GetKind()) return false;
    if (a.IsList()) {
        const auto& x = a.AsList();
        const auto& y = b.AsList();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!SameValue(x[i], y[i])) return false;
        return true;
    }
    if (a.IsMap()) {
        const auto& x = a.AsMap();
        const auto& y = b.AsMap();
        if (x.Size() != y.Size()) return false;
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
            if (i->first != j->first || !SameValue(i->second, j->second)) return false;
        return true;
    }
    return a == b;
}

// The value with every negative zero made a plain zero.
ConfigValue WithoutNegativeZero(const ConfigValue& value) {
    if (value.GetKind() == Kind::Double && value.AsDouble() == 0.0) return ConfigValue(0.0);
    if (value.IsList()) {
        ConfigList list;
        for (const auto& element : value.AsList()) list.push_back(WithoutNegativeZero(element));
        return ConfigValue(std::move(list));
    }
    if (value.IsMap()) {
        ConfigMap map;
        for (const auto& [key, member] : value.AsMap()) map.Set(key, WithoutNegativeZero(member));
        return ConfigValue(std::move(map));
    }
    return value;
}

[[noreturn]] void Fail(const char* what, const std::wstring& written) {
    std::fprintf(stderr, "%s; written: %s\n", what, TavlenLauncher::TextEncoding::Utf16ToUtf8(written).c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = TavlenLauncher::TextEncoding::Utf8ToUtf16(std::span<const std::uint8_t>(data, size));
    ConfigValue first;
    try {
        first = Json::Parser::Parse(text);
    } catch (const Json::JsonException&) {
        return 0;  // the reader's own refusal
    }
    const std::wstring written = Json::Serializer::Serialize(first);
    ConfigValue second;
    try {
        second = Json::Parser::Parse(written);
    } catch (const Json::JsonException&) {
        Fail("the writer's text does not read", written);
    }
    if (!SameValue(first, second)) Fail("the writer's text reads as another value", written);
    if (Json::Serializer::Serialize(second) != Json::Serializer::Serialize(WithoutNegativeZero(first)))
        Fail("the value read back writes another text", written);
    return 0;
}
