/*
 * Checks every argument once before handing off to a back end's EncryptChunk or DecryptBlock, so
 * every back end sees only a 2048-bit key, chunks of 1 to 214 bytes and blocks of exactly 256
 * bytes.
 */
#include "RsaOaepCipher.h"

#include "DerReader.h"

namespace TavlenLauncher::InstallConfigUtil {

RsaOaepCipher::RsaOaepCipher(const RsaKeyMaterial& key) : hasPrivateKey(key.HasPrivateKey()) {
    if (key.ModulusBits() != kKeyBits) throw KeyFormatException("RSA key is not 2048 bits");
}

std::vector<std::uint8_t> RsaOaepCipher::Encrypt(std::span<const std::uint8_t> chunk) {
    // 214 is 256 minus two 20-byte SHA-1 hashes minus 2, the most one OAEP block can carry.
    if (chunk.empty() || chunk.size() > kMaxChunkSize) throw RsaException("RSA encrypt: chunk must be 1 to 214 bytes");
    return EncryptChunk(chunk);
}

std::vector<std::uint8_t> RsaOaepCipher::Decrypt(std::span<const std::uint8_t> block) {
    // hasPrivateKey is fixed at construction, so a public-only key fails here before any back end
    // is reached.
    if (!hasPrivateKey) throw RsaException("RSA decrypt: the key has no private half");
    if (block.size() != kBlockSize) throw RsaException("RSA decrypt: block is not 256 bytes");
    return DecryptBlock(block);
}

} // namespace TavlenLauncher::InstallConfigUtil
