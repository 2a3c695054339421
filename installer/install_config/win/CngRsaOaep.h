#pragma once

#include "RsaOaepCipher.h"
#include "UniqueHandle.h"

#include <windows.h>

#include <bcrypt.h>

namespace TavlenLauncher::InstallConfigUtil {

// CNG answered that it does not implement what was asked (OAEP padding on some
// systems), as opposed to refusing a damaged block or key.
class CngNotImplementedException : public RsaException {
public:
    using RsaException::RsaException;
};

// OAEP-SHA-1 through Windows CNG (bcrypt).
class CngRsaOaep final : public RsaOaepCipher {
public:
    static constexpr std::string_view kBackendName = "CNG";

    explicit CngRsaOaep(const RsaKeyMaterial& key);

    std::string_view BackendName() const override { return kBackendName; }

private:
    static void CloseAlgorithm(BCRYPT_ALG_HANDLE handle) { BCryptCloseAlgorithmProvider(handle, 0); }

    std::vector<std::uint8_t> EncryptChunk(std::span<const std::uint8_t> chunk) override;
    std::vector<std::uint8_t> DecryptBlock(std::span<const std::uint8_t> block) override;

    unique_any<void, CloseAlgorithm> algorithm;
    unique_any<void, BCryptDestroyKey> keyHandle;
};

} // namespace TavlenLauncher::InstallConfigUtil
