#pragma once
// Color and Color32: linear RGBA colours, float for the game's (HDR) colours, 8-bit for pixels.
//
// Float components are not clamped: a colour such as (2, 1.1, 0, 1) is kept through the
// rendering into a half-float target so that bloom can see it. The renderer works in the
// colour values as given (no sRGB conversion), so a colour of 1 is the target's full value.

#include <algorithm>
#include <cstdint>
#include <glm/vec4.hpp>

namespace Engine {

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    explicit constexpr Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr glm::vec4 ToVec4() const { return {r, g, b, a}; }
    float maxColorComponent() const { return std::max({r, g, b}); }

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }

    friend constexpr bool operator==(const Color&, const Color&) = default;
    friend constexpr Color operator*(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
    friend constexpr Color operator*(const Color& x, const Color& y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator+(const Color& x, const Color& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
};

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    friend constexpr bool operator==(const Color32&, const Color32&) = default;
    // Clamps to 0..1 and rounds to the nearest 8-bit value.
    static Color32 FromColor(const Color& c) {
        auto q = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

}  // namespace Engine
