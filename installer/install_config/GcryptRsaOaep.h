#pragma once

#include "RsaOaepCipher.h"

#include <gcrypt.h>

#include <memory>

namespace TavlenLauncher::InstallConfigUtil {

// OAEP-SHA-1 through libgcrypt: the only back end off Windows, and the one the
// Windows build falls back to where CNG lacks OAEP.
class GcryptRsaOaep final : public RsaOaepCipher {
public:
    static constexpr std::string_view kBackendName = "libgcrypt";

    explicit GcryptRsaOaep(const RsaKeyMaterial& key);

    std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> chunk) override;
    std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> block) override;
    std::string_view BackendName() const override { return kBackendName; }

private:
    struct SexpRelease {
        void operator()(gcry_sexp_t sexp) const { gcry_sexp_release(sexp); }
    };
    using UniqueSexp = std::unique_ptr<std::remove_pointer_t<gcry_sexp_t>, SexpRelease>;

    UniqueSexp publicKey;
    UniqueSexp privateKey;
};

} // namespace TavlenLauncher::InstallConfigUtil
