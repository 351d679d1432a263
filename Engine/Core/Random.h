#pragma once
// Random: a small seedable pseudo-random source (xorshift128) with the engine's draw rules.
//
// The same seed gives the same draws on every platform and standard library: the generator and
// every conversion to a number are written out here, never taken from <random>'s distributions.
// Game code draws from `Random::Shared()` (seeded from the system at start-up); a test or the
// command line seeds it with `InitState`, or points it at its own source with `SetShared`.
// Not thread-safe: draw from the main thread, or give a worker its own instance.

#include <cstdint>

namespace Engine {

class Random {
public:
    Random();                        // seeded from the system's entropy source
    explicit Random(uint32_t seed);  // same as InitState(seed)

    void InitState(uint32_t seed);

    float Range(float min, float max);        // uniform in [min, max], both ends included
    int Range(int min, int max);              // uniform in [min, max), max excluded; min when max <= min
    float value();                            // uniform in [0, 1], both ends included
    double NextDouble();                      // uniform in [0, 1)
    float Gaussian(float mean, float sigma);  // normal distribution (Box-Muller)
    uint32_t NextUInt();                      // the raw 32-bit output

    // The engine's shared source. SetShared redirects it (nullptr restores the built-in one).
    static Random& Shared();
    static void SetShared(Random* source);

private:
    uint32_t _x = 0, _y = 0, _z = 0, _w = 0;
};

}  // namespace Engine
