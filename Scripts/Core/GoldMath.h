#pragma once
// GoldMath: integer arithmetic for gold and counts that never wraps and never meets
// undefined behaviour. Sums are taken in 64 bits and saturate at the 32-bit range; a float
// becomes an int only after it has been clamped to that range (NaN reads as 0).

#include <cmath>
#include <cstdint>
#include <limits>

namespace Orvanta::Core {

class GoldMath {
public:
    static constexpr int Max = std::numeric_limits<int>::max();
    static constexpr int Min = std::numeric_limits<int>::min();

    // a + b, held to [Min, Max].
    static int SaturatingAdd(int a, int b) { return Clamp64(static_cast<int64_t>(a) + static_cast<int64_t>(b)); }

    static int Clamp64(int64_t value) {
        if (value > Max) return Max;
        if (value < Min) return Min;
        return static_cast<int>(value);
    }

    // Truncation toward zero, as a cast would do, but clamped to the int range first.
    static int TruncateToInt(double value) {
        if (std::isnan(value)) return 0;
        if (value >= static_cast<double>(Max)) return Max;
        if (value <= static_cast<double>(Min)) return Min;
        return static_cast<int>(value);
    }

    // Nearest integer, halves to the even neighbour, clamped to the int range (NaN reads as 0).
    static int RoundHalfToEven(double value) {
        if (std::isnan(value)) return 0;
        if (value >= static_cast<double>(Max)) return Max;
        if (value <= static_cast<double>(Min)) return Min;
        // std::nearbyint follows the current rounding mode, which the program never changes
        // from round-to-nearest-even.
        return static_cast<int>(std::nearbyint(value));
    }

    // The approximate float equality the game uses: |a - b| below a millionth of the larger
    // magnitude, or below eight times the smallest positive float near zero.
    static bool Approximately(float a, float b) {
        const float scale = std::fmax(std::fabs(a), std::fabs(b));
        const float tolerance = std::fmax(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
        return std::fabs(b - a) < tolerance;
    }
};

}  // namespace Orvanta::Core
