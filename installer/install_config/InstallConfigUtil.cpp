#include "InstallConfigUtil.h"

#include "FileStream.h"
#include "InstallCfgCodec.h"
#include "Json.h"

#include <stdexcept>
#include <system_error>
#include <vector>

namespace TavlenLauncher::InstallConfigUtil {

namespace {

using TavlenLauncher::FileStream;

std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

void Log(const InstallConfigLog& log, const std::string& message) {
    if (log) log(message);
}

bool FileExists(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    FileStream file(path, FileStream::Mode::Read);
    auto bytes = file.ReadAll();
    file.Close();
    return bytes;
}

void WriteWholeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // Opening fails before anything is truncated, so an existing file that cannot
    // be written stays as it was.
    FileStream file(path, FileStream::Mode::Create);
    file.Write(bytes);
    file.Close();
}

} // namespace

std::optional<ConfigMap> InstallConfigUtil::LoadInstallConfig(const std::filesystem::path& path,
                                                             const InstallConfigLog& log) {
    std::string failure;
    try {
        if (!FileExists(path)) {
            Log(log, "installConfig.ini not found at " + PathText(path));
            return std::nullopt;
        }
        const auto bytes = ReadWholeFile(path);
        const auto text = InstallCfgCodec::DecodeToString(bytes);
        if (!text) {
            Log(log, "LoadInstallConfig: RSA decode failed");
            return std::nullopt;
        }
        ConfigValue document = Json::Parser::Parse(*text);
        if (!document.IsMap()) return std::nullopt;
        return std::move(document.AsMap());
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "unknown error";
    }
    // Outside the guard: an exception from the callback is the caller's own.
    Log(log, "LoadInstallConfig error: " + failure);
    return std::nullopt;
}

bool InstallConfigUtil::SaveInstallConfig(const std::filesystem::path& path, const ConfigMap* config,
                                          const InstallConfigLog& log) {
    std::string failure;
    try {
        if (!config) {
            Log(log, "SaveInstallConfig: config is null");
            return false;
        }
        const auto data = InstallCfgCodec::EncodeFromString(Json::Serializer::Serialize(*config));
        if (!data) {
            Log(log, "SaveInstallConfig: RSA encode failed");
            return false;
        }
        const auto directory = path.parent_path();
        if (!directory.empty() && !std::filesystem::exists(directory)) std::filesystem::create_directories(directory);
        WriteWholeFile(path, *data);
        Log(log, "SaveInstallConfig: saved to " + PathText(path) + " (" + std::to_string(data->size()) + " bytes)");
        return true;
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "unknown error";
    }
    Log(log, "SaveInstallConfig error: " + failure);
    return false;
}

} // namespace TavlenLauncher::InstallConfigUtil
