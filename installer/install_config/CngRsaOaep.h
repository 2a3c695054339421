#pragma once

#include "RsaOaepCipher.h"

#include <windows.h>

#include <bcrypt.h>

#include <memory>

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

    std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> chunk) override;
    std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> block) override;
    std::string_view BackendName() const override { return kBackendName; }

private:
    struct AlgorithmClose {
        void operator()(BCRYPT_ALG_HANDLE handle) const { BCryptCloseAlgorithmProvider(handle, 0); }
    };
    struct KeyDestroy {
        void operator()(BCRYPT_KEY_HANDLE handle) const { BCryptDestroyKey(handle); }
    };

    std::unique_ptr<void, AlgorithmClose> algorithm;
    std::unique_ptr<void, KeyDestroy> keyHandle;
    bool hasPrivateKey = false;
};

} // namespace TavlenLauncher::InstallConfigUtil
