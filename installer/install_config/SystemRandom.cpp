/*
 * Gives the single instance, built on first use; a function-local static is initialized once even
 * when threads call at the same time.
 */
#include "SystemRandom.h"

namespace TavlenLauncher::InstallConfigUtil {

SystemRandom& SystemRandom::Instance() {
    static SystemRandom instance;
    return instance;
}

} // namespace TavlenLauncher::InstallConfigUtil
