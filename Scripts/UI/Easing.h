#pragma once
// Easing: the curves the run screens, the result screen and the helicopter marker animate with.
// Pure functions of the normalised time t; every caller clamps t to 0..1 first.

#include <cmath>

namespace Orvanta::UI::Easing {

// 1 - (1 - t)^4: fast start, long gentle landing (slide-ins, the vault stamp, the pause card).
constexpr float EaseOutQuart(float t) {
    const float u = 1.0f - t;
    return 1.0f - u * u * u * u;
}

// t^4: slow start, fast finish (the pause card leaving, the quit fade).
constexpr float EaseInQuart(float t) { return t * t * t * t; }

// 1 - (1 - t)^3 (count-ups, the helicopter's entry flight).
constexpr float EaseOutCubic(float t) {
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
}

// Overshoots above 1 and settles around it with a period of 0.35 in t, dying out as 2^(-10t).
// 0 and 1 are returned unchanged, so the curve starts and ends exactly.
inline float ElasticOut(float t) {
    if (t == 0.0f || t == 1.0f) return t;
    constexpr float Period = 0.35f;
    constexpr float TwoPi = 6.28318530717958647692f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - 0.0875f) * TwoPi / Period) + 1.0f;
}

}  // namespace Orvanta::UI::Easing
