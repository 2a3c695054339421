#include "RsaOaepCipher.h"

#include "DerReader.h"

namespace TavlenLauncher::InstallConfigUtil {

void RsaOaepCipher::RequireUsableKey(const RsaKeyMaterial& key) {
    if (key.ModulusBits() != kKeyBits) throw KeyFormatException("RSA key is not 2048 bits");
}

} // namespace TavlenLauncher::InstallConfigUtil
