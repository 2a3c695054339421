/*
 * Imports RSA key material into Windows CNG as a BCRYPT_RSAKEY_BLOB and runs single-block
 * OAEP-SHA-1 encryption and decryption with it. Every NTSTATUS goes through Check, which turns the
 * two "not implemented" and "not supported" codes into CngNotImplementedException, so a caller can
 * switch back ends, and any other failure into RsaException. The constructor opens the RSA
 * provider before importing the key, and the object owns both handles for its whole life.
 */
#include "CngRsaOaep.h"

#include <cstdio>
#include <string>

namespace TavlenLauncher::InstallConfigUtil {

namespace {

// Only these two codes mean CNG lacks the feature rather than rejecting the key or the data.
constexpr NTSTATUS kStatusNotImplemented = static_cast<NTSTATUS>(0xC0000002L);
constexpr NTSTATUS kStatusNotSupported = static_cast<NTSTATUS>(0xC00000BBL);

void Check(NTSTATUS status, const char* what) {
    // NTSTATUS is signed and any code with the top bit set is negative, so warnings count as
    // failures here along with errors.
    if (status >= 0) return;
    char code[16];
    // The status is printed as eight upper-case hex digits, so the message names the exact code.
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
    const std::string message = std::string(what) + ": CNG status " + code;
    if (status == kStatusNotImplemented || status == kStatusNotSupported) throw CngNotImplementedException(message);
    throw RsaException(message);
}

void Append(std::vector<std::uint8_t>& blob, const std::vector<std::uint8_t>& bytes) {
    blob.insert(blob.end(), bytes.begin(), bytes.end());
}

// The SHA-1 OAEP parameters; CNG takes a non-const pointer it does not write.
BCRYPT_OAEP_PADDING_INFO OaepSha1() {
    return BCRYPT_OAEP_PADDING_INFO{const_cast<LPWSTR>(BCRYPT_SHA1_ALGORITHM), nullptr, 0};
}

} // namespace

CngRsaOaep::CngRsaOaep(const RsaKeyMaterial& key) : RsaOaepCipher(key) {
    BCRYPT_ALG_HANDLE provider = nullptr;
    Check(BCryptOpenAlgorithmProvider(&provider, BCRYPT_RSA_ALGORITHM, nullptr, 0), "RSA key import");
    // Owned from this point, so a failing import below still closes the provider.
    algorithm.reset(provider);

    // BCRYPT_RSAKEY_BLOB, then the numbers big-endian: exponent, modulus and for a
    // private key the two primes.
    const bool hasPrivateKey = key.HasPrivateKey();
    BCRYPT_RSAKEY_BLOB header{};
    // The blob carries only exponent, modulus and, for a private key, the two primes; the other
    // numbers in RsaKeyMaterial are not passed.
    header.Magic = hasPrivateKey ? BCRYPT_RSAPRIVATE_MAGIC : BCRYPT_RSAPUBLIC_MAGIC;
    // The base constructor has already refused any other size, so the header can state kKeyBits.
    header.BitLength = static_cast<ULONG>(kKeyBits);
    header.cbPublicExp = static_cast<ULONG>(key.publicExponent.size());
    // The counts are byte lengths of big-endian numbers without leading zero bytes, so a 2048-bit
    // modulus gives cbModulus 256.
    header.cbModulus = static_cast<ULONG>(key.modulus.size());
    if (hasPrivateKey) {
        header.cbPrime1 = static_cast<ULONG>(key.prime1.size());
        header.cbPrime2 = static_cast<ULONG>(key.prime2.size());
    }
    // The header bytes come first, then the numbers in the order the header counts them.
    std::vector<std::uint8_t> blob(reinterpret_cast<const std::uint8_t*>(&header),
                                   reinterpret_cast<const std::uint8_t*>(&header) + sizeof header);
    Append(blob, key.publicExponent);
    Append(blob, key.modulus);
    if (hasPrivateKey) {
        Append(blob, key.prime1);
        Append(blob, key.prime2);
    }
    BCRYPT_KEY_HANDLE handle = nullptr;
    Check(BCryptImportKeyPair(provider, nullptr, hasPrivateKey ? BCRYPT_RSAPRIVATE_BLOB : BCRYPT_RSAPUBLIC_BLOB,
                              &handle, blob.data(), static_cast<ULONG>(blob.size()), 0),
          "RSA key import");
    keyHandle.reset(handle);
}

std::vector<std::uint8_t> CngRsaOaep::EncryptChunk(std::span<const std::uint8_t> chunk) {
    BCRYPT_OAEP_PADDING_INFO padding = OaepSha1();
    std::vector<std::uint8_t> block(kBlockSize);
    ULONG written = 0;
    // CNG draws the OAEP seed itself; the const_cast is needed only because the API takes a
    // non-const input pointer.
    Check(BCryptEncrypt(keyHandle.get(), const_cast<std::uint8_t*>(chunk.data()), static_cast<ULONG>(chunk.size()), &padding, nullptr, 0, block.data(),
                        static_cast<ULONG>(block.size()), &written, BCRYPT_PAD_OAEP),
          "RSA encrypt");
    // Any block that is not exactly kBlockSize bytes is refused.
    if (written != kBlockSize) throw RsaException("RSA encrypt: CNG gave a short block");
    return block;
}

std::vector<std::uint8_t> CngRsaOaep::DecryptBlock(std::span<const std::uint8_t> block) {
    BCRYPT_OAEP_PADDING_INFO padding = OaepSha1();
    std::vector<std::uint8_t> plain(kBlockSize);
    ULONG written = 0;
    Check(BCryptDecrypt(keyHandle.get(), const_cast<std::uint8_t*>(block.data()), static_cast<ULONG>(block.size()),
                        &padding, nullptr, 0, plain.data(), static_cast<ULONG>(plain.size()), &written,
                        BCRYPT_PAD_OAEP),
          "RSA decrypt");
    // The buffer is sized for the largest possible output, and written gives the real plaintext
    // length, at most 214 bytes after OAEP.
    plain.resize(written);
    return plain;
}

} // namespace TavlenLauncher::InstallConfigUtil
