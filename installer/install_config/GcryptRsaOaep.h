#pragma once

#include "RsaOaepCipher.h"
#include "UniqueHandle.h"

#include <gcrypt.h>

namespace TavlenLauncher::InstallConfigUtil {

// OAEP-SHA-1 through libgcrypt: the only back end off Windows, and the one the
// Windows build falls back to where CNG lacks OAEP.
class GcryptRsaOaep final : public RsaOaepCipher {
public:
    static constexpr std::string_view kBackendName = "libgcrypt";

    // random gives the OAEP seeds and must outlive the cipher.
    explicit GcryptRsaOaep(const RsaKeyMaterial& key, RandomSource& random = SystemRandom::Instance());

    std::string_view BackendName() const override { return kBackendName; }

private:
    using UniqueSexp = unique_any<gcry_sexp, gcry_sexp_release>;

    std::vector<std::uint8_t> EncryptChunk(std::span<const std::uint8_t> chunk) override;
    std::vector<std::uint8_t> DecryptBlock(std::span<const std::uint8_t> block) override;

    RandomSource& random;
    UniqueSexp publicKey;
    UniqueSexp privateKey;
};

} // namespace TavlenLauncher::InstallConfigUtil
