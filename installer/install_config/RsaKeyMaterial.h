#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace TavlenLauncher::InstallConfigUtil {

// The numbers of one RSA key, big-endian without leading zero bytes. A public
// key fills only modulus and publicExponent.
struct RsaKeyMaterial {
    std::vector<std::uint8_t> modulus;
    std::vector<std::uint8_t> publicExponent;
    std::vector<std::uint8_t> privateExponent;
    std::vector<std::uint8_t> prime1;
    std::vector<std::uint8_t> prime2;
    std::vector<std::uint8_t> exponent1;
    std::vector<std::uint8_t> exponent2;
    std::vector<std::uint8_t> coefficient;

    bool HasPrivateKey() const { return !privateExponent.empty(); }
    std::size_t ModulusBits() const;

    // Reads a PEM text: "PRIVATE KEY" (PKCS#8 PrivateKeyInfo holding an RSA key)
    // or "RSA PUBLIC KEY" (PKCS#1 RSAPublicKey). Anything else, and any damage,
    // throws KeyFormatException.
    static RsaKeyMaterial FromPem(std::string_view pem);
};

} // namespace TavlenLauncher::InstallConfigUtil
