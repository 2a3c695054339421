/*
 * Fills a buffer from the system-preferred CNG generator in one call.
 */
#include "SystemRandom.h"

#include "RsaOaepCipher.h"

#include <windows.h>

#include <bcrypt.h>

namespace TavlenLauncher::InstallConfigUtil {

void SystemRandom::Fill(std::span<std::uint8_t> destination) {
    // An empty span returns at once without calling CNG.
    if (destination.empty()) return;
    const NTSTATUS status = BCryptGenRandom(nullptr, destination.data(), static_cast<ULONG>(destination.size()),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    // A negative NTSTATUS surfaces as RsaException, the same way as on POSIX.
    if (status < 0) throw RsaException("system random generator failed");
}

} // namespace TavlenLauncher::InstallConfigUtil
