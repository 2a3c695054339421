#pragma once

#include <cstdint>
#include <string>

namespace TavlenLauncher::Installer {

// The progress fractions the install sequence reports and what the progress page
// shows for them. Pure, so that any thread may use it.
class InstallProgress {
public:
    static constexpr float kStarted = 0.0f;
    static constexpr float kUninstallerWritten = 0.05f;   // bits 0x3D4CCCCD
    static constexpr float kConfigurationWritten = 0.06f; // bits 0x3D75C28F
    static constexpr float kFinished = 1.0f;

    // The fraction reported after a share filesFraction of the package's files:
    // filesFraction * 0.9 + 0.06 in single precision, rounded after the product
    // and again after the sum. The last file gives 0.96000004.
    static float ExtractionFraction(float filesFraction);

    // fraction * 100 in single precision, then + 0.5 in double precision,
    // truncated toward zero; NaN gives 0 and values beyond the 32-bit range
    // saturate.
    static std::int32_t Percentage(float fraction);

    // "安装中... " (its blank included), one more blank, the percentage, "%".
    static std::wstring StatusText(float fraction);
};

} // namespace TavlenLauncher::Installer
