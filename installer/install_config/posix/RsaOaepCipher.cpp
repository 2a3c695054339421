/*
 * On POSIX the factory has one choice: every key goes to the libgcrypt cipher, with random passed
 * on for its OAEP seeds.
 */
#include "GcryptRsaOaep.h"

namespace TavlenLauncher::InstallConfigUtil {

std::unique_ptr<RsaOaepCipher> RsaOaepCipher::Create(const RsaKeyMaterial& key, RandomSource& random) {
    return std::make_unique<GcryptRsaOaep>(key, random);
}

} // namespace TavlenLauncher::InstallConfigUtil
