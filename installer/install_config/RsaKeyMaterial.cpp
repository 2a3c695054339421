#include "RsaKeyMaterial.h"

#include "DerReader.h"

#include <algorithm>
#include <array>

namespace TavlenLauncher::InstallConfigUtil {

namespace {

// 1.2.840.113549.1.1.1, rsaEncryption.
constexpr std::array<std::uint8_t, 9> kRsaEncryption = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x01};

void RequireEnd(const DerReader& reader) {
    if (!reader.AtEnd()) throw KeyFormatException("key data holds trailing bytes");
}

RsaKeyMaterial ReadPrivateKeyInfo(std::span<const std::uint8_t> der) {
    DerReader outer(der);
    DerReader info(outer.Read(DerReader::kSequence));
    RequireEnd(outer);
    info.ReadUnsignedInteger(); // version
    DerReader algorithm(info.Read(DerReader::kSequence));
    const auto oid = algorithm.Read(DerReader::kObjectIdentifier);
    if (!std::equal(oid.begin(), oid.end(), kRsaEncryption.begin(), kRsaEncryption.end()))
        throw KeyFormatException("key is not an RSA key");
    DerReader privateKeyOctets(info.Read(DerReader::kOctetString));
    // Optional attributes may follow; they do not concern the key numbers.
    DerReader rsa(privateKeyOctets.Read(DerReader::kSequence));
    RequireEnd(privateKeyOctets);
    RsaKeyMaterial key;
    rsa.ReadUnsignedInteger(); // version
    key.modulus = rsa.ReadUnsignedInteger();
    key.publicExponent = rsa.ReadUnsignedInteger();
    key.privateExponent = rsa.ReadUnsignedInteger();
    key.prime1 = rsa.ReadUnsignedInteger();
    key.prime2 = rsa.ReadUnsignedInteger();
    key.exponent1 = rsa.ReadUnsignedInteger();
    key.exponent2 = rsa.ReadUnsignedInteger();
    key.coefficient = rsa.ReadUnsignedInteger();
    if (key.privateExponent.empty() || key.prime1.empty() || key.prime2.empty())
        throw KeyFormatException("private key holds a zero number");
    return key;
}

RsaKeyMaterial ReadRsaPublicKey(std::span<const std::uint8_t> der) {
    DerReader outer(der);
    DerReader rsa(outer.Read(DerReader::kSequence));
    RequireEnd(outer);
    RsaKeyMaterial key;
    key.modulus = rsa.ReadUnsignedInteger();
    key.publicExponent = rsa.ReadUnsignedInteger();
    RequireEnd(rsa);
    return key;
}

} // namespace

std::size_t RsaKeyMaterial::ModulusBits() const {
    if (modulus.empty()) return 0;
    std::size_t bits = (modulus.size() - 1) * 8;
    for (std::uint8_t top = modulus[0]; top != 0; top >>= 1) ++bits;
    return bits;
}

RsaKeyMaterial RsaKeyMaterial::FromPem(std::string_view pem) {
    const std::string label = DerReader::PemLabel(pem);
    RsaKeyMaterial key;
    if (label == "PRIVATE KEY")
        key = ReadPrivateKeyInfo(DerReader::DecodePem(pem, label));
    else if (label == "RSA PUBLIC KEY")
        key = ReadRsaPublicKey(DerReader::DecodePem(pem, label));
    else
        throw KeyFormatException("key text holds a " + label + ", not an RSA key");
    if (key.modulus.empty() || key.publicExponent.empty()) throw KeyFormatException("key holds a zero number");
    return key;
}

} // namespace TavlenLauncher::InstallConfigUtil
