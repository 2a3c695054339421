#include "GcryptRsaOaep.h"

namespace TavlenLauncher::InstallConfigUtil {

std::unique_ptr<RsaOaepCipher> RsaOaepCipher::Create(const RsaKeyMaterial& key) {
    return std::make_unique<GcryptRsaOaep>(key);
}

} // namespace TavlenLauncher::InstallConfigUtil
