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

    // For build tools only: replaces the system generator, for the rest of the
    // process, by a fixed sequence that depends on seed alone, so that a resource
    // encrypted at build time comes out the same on every build. The ciphertext
    // protects nothing the program does not already carry: its private key ships
    // inside it. The installer itself never calls this.
    static void UseFixedSequence(std::uint64_t seed);

private:
    static void FillFromSystem(std::span<std::uint8_t> destination);
};

} // namespace TavlenLauncher::InstallConfigUtil
