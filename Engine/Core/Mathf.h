#pragma once
// Mathf and Math: the engine's scalar helpers, with the exact rules the game's arithmetic relies on.
//
// Float helpers stay in float (no silent promotion to double). Rounding to an integer is round half
// to even ("banker's rounding"), which the game uses for money and experience: 0.5 -> 0, 1.5 -> 2,
// 2.5 -> 2. The int forms never hit undefined behaviour: NaN gives 0 and values beyond the int range
// give the nearest end of it.

#include <cmath>
#include <cstdint>
#include <limits>

namespace Engine {

namespace Math {

// Round half to even on a double, keeping the double.
inline double Round(double value) {
    double rounded = std::round(value);  // halves away from zero
    if (std::abs(value - std::trunc(value)) == 0.5) rounded = 2.0 * std::round(value / 2.0);
    return rounded;
}

// Round half to even at a number of decimal places (0..15): the value is scaled by 10^digits,
// rounded and scaled back, so the result is the nearest double to the rounded decimal. Values of
// 1e16 and above have no fractional digits and come back unchanged.
inline double Round(double value, int digits) {
    static constexpr double Power10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digits <= 0) return Round(value);
    if (digits > 15) digits = 15;
    if (!(std::abs(value) < 1e16)) return value;
    double power = Power10[digits];
    return Round(value * power) / power;
}

// Round half to even to an int; NaN gives 0, values beyond the int range give its nearest end.
inline int RoundToInt(double value) {
    if (std::isnan(value)) return 0;
    double rounded = Round(value);
    if (rounded >= 2147483647.0) return std::numeric_limits<int>::max();
    if (rounded <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

}  // namespace Math

namespace Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI * 2.0f / 360.0f;
inline constexpr float Rad2Deg = 1.0f / Deg2Rad;
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();  // the smallest positive float

// The float is widened to double (exactly) and rounded half to even.
inline int RoundToInt(float f) { return Math::RoundToInt(static_cast<double>(f)); }
inline float Round(float f) { return static_cast<float>(Math::Round(static_cast<double>(f))); }

namespace Detail {
inline int ToIntSaturated(double whole) {
    if (std::isnan(whole)) return 0;
    if (whole >= 2147483647.0) return std::numeric_limits<int>::max();
    if (whole <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}
}  // namespace Detail

inline int FloorToInt(float f) { return Detail::ToIntSaturated(std::floor(static_cast<double>(f))); }
inline int CeilToInt(float f) { return Detail::ToIntSaturated(std::ceil(static_cast<double>(f))); }

inline float Abs(float f) { return std::fabs(f); }
inline float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }  // 1 for zero, as the engine has it
inline float Max(float a, float b) { return a > b ? a : b; }
inline float Min(float a, float b) { return a < b ? a : b; }
inline int Max(int a, int b) { return a > b ? a : b; }
inline int Min(int a, int b) { return a < b ? a : b; }

inline float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
inline float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.0f; }

// Moves current towards target by at most maxDelta, never past it.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// |a - b| < max(1e-6 * max(|a|, |b|), 8 * Epsilon); NaN never matches.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

}  // namespace Mathf

}  // namespace Engine
