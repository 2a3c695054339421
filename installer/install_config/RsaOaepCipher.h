#pragma once

#include "RandomSource.h"
#include "RsaKeyMaterial.h"
#include "SystemRandom.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace TavlenLauncher::InstallConfigUtil {

// An RSA operation failed: the key does not fit, a block is damaged or was made
// with another key, or the platform refused.
class RsaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One imported RSA key doing OAEP with SHA-1 (SHA-1 also for the mask, no label)
// on single blocks. Only 2048-bit keys are taken: the file format has 256-byte
// blocks and 214-byte chunks. The arguments are checked here, once, for every
// back end; a back end does only the operation.
class RsaOaepCipher {
public:
    static constexpr std::size_t kKeyBits = 2048;
    static constexpr std::size_t kBlockSize = 256;
    static constexpr std::size_t kMaxChunkSize = kBlockSize - 2 * 20 - 2;

    // The platform's cipher for the key: CNG on Windows (with libgcrypt where CNG
    // lacks OAEP), libgcrypt elsewhere. libgcrypt draws its OAEP seeds from random
    // (CNG makes its own); random must outlive the cipher. Throws
    // KeyFormatException or RsaException.
    static std::unique_ptr<RsaOaepCipher> Create(const RsaKeyMaterial& key,
                                                 RandomSource& random = SystemRandom::Instance());

    virtual ~RsaOaepCipher() = default;

    // chunk: 1 to kMaxChunkSize bytes; gives one block of kBlockSize bytes.
    std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> chunk);
    // block: exactly kBlockSize bytes; needs a private key.
    std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> block);
    // "CNG" or "libgcrypt": the back end that did the last operation.
    virtual std::string_view BackendName() const = 0;

protected:
    // Refuses a key of any size but kKeyBits.
    explicit RsaOaepCipher(const RsaKeyMaterial& key);

    // Called with arguments already checked.
    virtual std::vector<std::uint8_t> EncryptChunk(std::span<const std::uint8_t> chunk) = 0;
    virtual std::vector<std::uint8_t> DecryptBlock(std::span<const std::uint8_t> block) = 0;

private:
    bool hasPrivateKey;
};

} // namespace TavlenLauncher::InstallConfigUtil
