#pragma once

#include <cstdint>
#include <span>

namespace TavlenLauncher::InstallConfigUtil {

// Bytes from the operating system's cryptographic generator. libgcrypt's own
// entropy gatherer for Windows polls system statistics and can stall for minutes
// where they are thin (under Wine), so OAEP seeds come from here instead.
class SystemRandom {
public:
    // Throws RsaException when the system refuses.
    static void Fill(std::span<std::uint8_t> destination);
};

} // namespace TavlenLauncher::InstallConfigUtil
