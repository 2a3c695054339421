#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace TavlenLauncher {

// Float to integer conversions that never invoke undefined behaviour: out-of-range
// values saturate and NaN becomes zero, whatever the input.
class FloatConvert {
public:
    static std::int32_t TruncateToInt32(float value) {
        if (std::isnan(value)) {
            return 0;
        }
        if (value >= 2147483648.0f) {
            return std::numeric_limits<std::int32_t>::max();
        }
        if (value <= -2147483648.0f) {
            return std::numeric_limits<std::int32_t>::min();
        }
        return static_cast<std::int32_t>(value);
    }

    // Nearest integer with halves to even, then saturated.
    static std::int32_t RoundToInt32(float value) {
        if (std::isnan(value)) {
            return 0;
        }
        return TruncateToInt32(RoundHalfToEven(value));
    }

    static std::uint64_t TruncateToUInt64(float value) {
        if (std::isnan(value) || value <= 0.0f) {
            return 0;
        }
        if (value >= 18446744073709551616.0f) {
            return std::numeric_limits<std::uint64_t>::max();
        }
        return static_cast<std::uint64_t>(value);
    }

    // Independent of the process's rounding mode, unlike nearbyint.
    static float RoundHalfToEven(float value) {
        if (!std::isfinite(value)) {
            return value;
        }
        const float floor = std::floor(value);
        const float diff = value - floor;
        if (diff < 0.5f) {
            return floor;
        }
        if (diff > 0.5f) {
            return floor + 1.0f;
        }
        return std::fmod(floor, 2.0f) == 0.0f ? floor : floor + 1.0f;
    }
};

} // namespace TavlenLauncher
