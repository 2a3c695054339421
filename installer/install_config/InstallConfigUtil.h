#pragma once

#include "ConfigValue.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace TavlenLauncher::InstallConfigUtil {

// Receives one UTF-8 message per event of a load or save.
using InstallConfigLog = std::function<void(const std::string& message)>;

// Loads and saves the encrypted install configuration ("installConfig.ini").
// Neither operation throws on its own account; what went wrong goes to the
// optional log callback (an exception thrown by the callback itself passes).
class InstallConfigUtil {
public:
    // The document's top-level map, or nothing when the file is missing, cannot
    // be decrypted, cannot be read as JSON or is not an object.
    static std::optional<ConfigMap> LoadInstallConfig(const std::filesystem::path& path,
                                                      const InstallConfigLog& log = {});
    // Writes config, encrypted, as the whole file, creating its directory first.
    // A null config, an encryption failure or a file error gives false.
    static bool SaveInstallConfig(const std::filesystem::path& path, const ConfigMap* config,
                                  const InstallConfigLog& log = {});
};

} // namespace TavlenLauncher::InstallConfigUtil
