#pragma once

#include "RandomSource.h"

namespace TavlenLauncher::InstallConfigUtil {

// Bytes from the operating system's cryptographic generator. libgcrypt's own
// entropy gatherer for Windows polls system statistics and can stall for minutes
// where they are thin (under Wine), so OAEP seeds come from here instead.
class SystemRandom final : public RandomSource {
public:
    // The one instance; it holds no state, so any thread may use it.
    static SystemRandom& Instance();

    // Throws RsaException when the system refuses.
    void Fill(std::span<std::uint8_t> destination) override;

private:
    SystemRandom() = default;
};

} // namespace TavlenLauncher::InstallConfigUtil
