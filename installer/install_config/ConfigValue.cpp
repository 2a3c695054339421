#include "ConfigValue.h"

namespace TavlenLauncher::InstallConfigUtil {

ConfigMap::ConfigMap() = default;
ConfigMap::ConfigMap(const ConfigMap& other) = default;
ConfigMap::ConfigMap(ConfigMap&& other) noexcept = default;
ConfigMap& ConfigMap::operator=(const ConfigMap& other) = default;
ConfigMap& ConfigMap::operator=(ConfigMap&& other) noexcept = default;
ConfigMap::~ConfigMap() = default;

void ConfigMap::Set(std::wstring key, ConfigValue value) {
    if (auto found = index.find(key); found != index.end()) {
        members[found->second].second = std::move(value);
        return;
    }
    index.emplace(key, members.size());
    members.emplace_back(std::move(key), std::move(value));
}

ConfigValue* ConfigMap::Find(std::wstring_view key) {
    auto found = index.find(std::wstring(key));
    return found == index.end() ? nullptr : &members[found->second].second;
}

const ConfigValue* ConfigMap::Find(std::wstring_view key) const {
    auto found = index.find(std::wstring(key));
    return found == index.end() ? nullptr : &members[found->second].second;
}

bool operator==(const ConfigMap& a, const ConfigMap& b) { return a.members == b.members; }

} // namespace TavlenLauncher::InstallConfigUtil
