#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace TavlenLauncher::InstallConfigUtil {

class ConfigValue;

// A JSON object: keys compare by exact UTF-16 units, members keep the order in
// which their keys were first inserted, and replacing a value keeps its place.
class ConfigMap {
public:
    using Member = std::pair<std::wstring, ConfigValue>;

    ConfigMap();
    ConfigMap(const ConfigMap& other);
    ConfigMap(ConfigMap&& other) noexcept;
    ConfigMap& operator=(const ConfigMap& other);
    ConfigMap& operator=(ConfigMap&& other) noexcept;
    ~ConfigMap();

    // Inserts at the end, or replaces the value of an existing key in place.
    void Set(std::wstring key, ConfigValue value);
    // The value stored under key, or nullptr.
    ConfigValue* Find(std::wstring_view key);
    const ConfigValue* Find(std::wstring_view key) const;
    bool Contains(std::wstring_view key) const { return Find(key) != nullptr; }

    std::size_t Size() const;
    bool Empty() const;
    std::vector<Member>::const_iterator begin() const;
    std::vector<Member>::const_iterator end() const;

    friend bool operator==(const ConfigMap& a, const ConfigMap& b);

private:
    std::vector<Member> members;
    // Hostile documents may hold very many keys; the index keeps reading them linear.
    std::unordered_map<std::wstring, std::size_t> index;
};

using ConfigList = std::vector<ConfigValue>;

// One value of the install-configuration document. Strings hold UTF-16 code units
// (one unit per wchar_t element on every platform, so that unpaired surrogates
// read from \u escapes survive a round trip unchanged).
//
// The reader produces null, bool, 64-bit integers, doubles, strings, lists and
// maps. Code that builds a tree may also store single-precision floats and
// unsigned 64-bit integers, which the writer prints in their own forms; narrower
// integers are stored as 64-bit integers.
class ConfigValue {
public:
    enum class Kind { Null, Bool, Integer, UnsignedInteger, Double, Float, String, List, Map };

    ConfigValue() = default;
    ConfigValue(std::nullptr_t) {}
    ConfigValue(bool value) : value(value) {}
    ConfigValue(int value) : value(std::int64_t{value}) {}
    ConfigValue(long value) : value(static_cast<std::int64_t>(value)) {}
    ConfigValue(long long value) : value(static_cast<std::int64_t>(value)) {}
    ConfigValue(unsigned value) : value(std::int64_t{value}) {}
    ConfigValue(unsigned long value) : value(static_cast<std::uint64_t>(value)) {}
    ConfigValue(unsigned long long value) : value(static_cast<std::uint64_t>(value)) {}
    ConfigValue(double value) : value(value) {}
    ConfigValue(float value) : value(value) {}
    ConfigValue(std::wstring value) : value(std::move(value)) {}
    ConfigValue(const wchar_t* value) : value(std::wstring(value)) {}
    // Narrow text would otherwise silently become a bool.
    ConfigValue(const char*) = delete;
    ConfigValue(ConfigList value) : value(std::move(value)) {}
    ConfigValue(ConfigMap value) : value(std::move(value)) {}

    Kind GetKind() const { return static_cast<Kind>(value.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsMap() const { return GetKind() == Kind::Map; }
    bool IsList() const { return GetKind() == Kind::List; }
    bool IsString() const { return GetKind() == Kind::String; }

    // Typed access; throws std::bad_variant_access for another kind.
    bool AsBool() const { return std::get<bool>(value); }
    std::int64_t AsInteger() const { return std::get<std::int64_t>(value); }
    std::uint64_t AsUnsignedInteger() const { return std::get<std::uint64_t>(value); }
    double AsDouble() const { return std::get<double>(value); }
    float AsFloat() const { return std::get<float>(value); }
    const std::wstring& AsString() const { return std::get<std::wstring>(value); }
    const ConfigList& AsList() const { return std::get<ConfigList>(value); }
    ConfigList& AsList() { return std::get<ConfigList>(value); }
    const ConfigMap& AsMap() const { return std::get<ConfigMap>(value); }
    ConfigMap& AsMap() { return std::get<ConfigMap>(value); }

    // Same kind and equal content; doubles compare as numbers (NaN never equals).
    friend bool operator==(const ConfigValue& a, const ConfigValue& b) { return a.value == b.value; }

private:
    // The order matches Kind.
    std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, float, std::wstring, ConfigList, ConfigMap>
        value;
};

// Defined once ConfigValue is complete: the member list's operations need the
// element type whole, and inside ConfigMap's body it is not yet.
inline std::size_t ConfigMap::Size() const { return members.size(); }
inline bool ConfigMap::Empty() const { return members.empty(); }
inline std::vector<ConfigMap::Member>::const_iterator ConfigMap::begin() const { return members.begin(); }
inline std::vector<ConfigMap::Member>::const_iterator ConfigMap::end() const { return members.end(); }

} // namespace TavlenLauncher::InstallConfigUtil
