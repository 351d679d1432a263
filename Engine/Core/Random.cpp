#include "Engine/Core/Random.h"

#include <cmath>
#include <numbers>
#include <random>

namespace Engine {

namespace {

Random* g_shared = nullptr;

uint32_t SystemSeed() {
    std::random_device device;
    return device();
}

}  // namespace

Random::Random() { InitState(SystemSeed()); }

Random::Random(uint32_t seed) { InitState(seed); }

void Random::InitState(uint32_t seed) {
    // Spread the one seed word over the four state words (Knuth's multiplier). The state is never
    // all zero, which xorshift cannot leave: a zero first word makes the second one 1.
    _x = seed;
    _y = _x * 1812433253u + 1u;
    _z = _y * 1812433253u + 1u;
    _w = _z * 1812433253u + 1u;
}

uint32_t Random::NextUInt() {
    uint32_t t = _x ^ (_x << 11);
    _x = _y;
    _y = _z;
    _z = _w;
    _w = _w ^ (_w >> 19) ^ t ^ (t >> 8);
    return _w;
}

float Random::value() {
    // 23 random bits over 2^23 - 1, so both 0 and 1 can come out; every value is exact in float.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

float Random::Range(float min, float max) {
    float t = value();
    if (t == 1.0f) return max;
    float result = min + (max - min) * t;
    // The product may round past an end; the range is closed, so hold it inside.
    if (min <= max) {
        if (result < min) result = min;
        if (result > max) result = max;
    }
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(NextUInt() % span));
}

double Random::NextDouble() {
    uint64_t high = NextUInt() >> 5;                                      // 27 bits
    uint64_t low = NextUInt() >> 6;                                       // 26 bits
    return static_cast<double>((high << 26) | low) / 9007199254740992.0;  // / 2^53
}

float Random::Gaussian(float mean, float sigma) {
    double u1 = 1.0 - NextDouble();  // (0, 1], so the logarithm is finite
    double u2 = NextDouble();
    double standard = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    return static_cast<float>(static_cast<double>(mean) + static_cast<double>(sigma) * standard);
}

Random& Random::Shared() {
    static Random builtIn;
    return g_shared ? *g_shared : builtIn;
}

void Random::SetShared(Random* source) { g_shared = source; }

}  // namespace Engine
