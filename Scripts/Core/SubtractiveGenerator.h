#pragma once
// SubtractiveGenerator: the seeded pseudo-random sequence behind the daily-job draw.
//
// A lagged subtractive generator (Knuth) with a 55-entry table and modulus 2^31 - 1. The draw
// must be a pure function of the seed so that one day always yields the same jobs on every
// device and across restarts; that is why it is written out here instead of using the
// standard library's engines, whose sequences the standard does not pin down for every
// distribution. Not for anything that needs good randomness.

#include <array>
#include <cstdint>

namespace Orvanta::Core {

class SubtractiveGenerator {
public:
    static constexpr int32_t Modulus = 2147483647;  // 2^31 - 1

    explicit SubtractiveGenerator(int32_t seed);

    // The next raw value in [0, Modulus).
    int32_t NextValue();
    // A value in [0, n): the next raw value scaled by 1 / Modulus, times n, truncated.
    int Next(int n);

private:
    std::array<int32_t, 56> _table{};  // entries 1 .. 55 are used
    int _first = 0;
    int _second = 21;
};

}  // namespace Orvanta::Core
