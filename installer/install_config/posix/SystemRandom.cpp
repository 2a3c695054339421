/*
 * Fills a buffer from getrandom, looping because a call may return fewer bytes than asked; an
 * empty destination skips the loop entirely.
 */
#include "SystemRandom.h"

#include "RsaOaepCipher.h"

#include <sys/random.h>

#include <cerrno>

namespace TavlenLauncher::InstallConfigUtil {

void SystemRandom::Fill(std::span<std::uint8_t> destination) {
    std::size_t filled = 0;
    while (filled < destination.size()) {
        const ssize_t got = getrandom(destination.data() + filled, destination.size() - filled, 0);
        if (got < 0) {
            // A signal interrupted the call, so it is retried rather than reported as a failure.
            if (errno == EINTR) continue;
            throw RsaException("system random generator failed");
        }
        // After a short read, filled advances and the next pass asks only for the rest.
        filled += static_cast<std::size_t>(got);
    }
}

} // namespace TavlenLauncher::InstallConfigUtil
