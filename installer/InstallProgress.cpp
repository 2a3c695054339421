#include "InstallProgress.h"

#include <cmath>
#include <limits>

namespace TavlenLauncher::Installer {

float InstallProgress::ExtractionFraction(float filesFraction) {
    // Two statements, and the build forbids contraction: a fused multiply-add
    // would round once and show 74 where 73 is due.
    const float scaled = filesFraction * 0.9f;
    return scaled + kConfigurationWritten;
}

std::int32_t InstallProgress::Percentage(float fraction) {
    const float percent = fraction * 100.0f;
    const double rounded = static_cast<double>(percent) + 0.5;
    if (std::isnan(rounded)) return 0;
    if (rounded >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
    if (rounded < -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

std::wstring InstallProgress::StatusText(float fraction) {
    return L"安装中...  " + std::to_wstring(Percentage(fraction)) + L"%";
}

} // namespace TavlenLauncher::Installer
