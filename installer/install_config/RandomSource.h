#pragma once

#include <cstdint>
#include <span>

namespace TavlenLauncher::InstallConfigUtil {

// Where the cipher takes the random bytes of its padding (the OAEP seeds). The
// program uses the system's generator (SystemRandom); a build tool may hand in a
// fixed sequence so that what it encrypts comes out the same on every build.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Fills destination; throws RsaException when no bytes can be had.
    virtual void Fill(std::span<std::uint8_t> destination) = 0;
};

} // namespace TavlenLauncher::InstallConfigUtil
