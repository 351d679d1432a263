/*
 * Fills a table from the seed, then draws numbers by subtracting one entry from another and
 * writing the result back. Each draw changes the table, so a result depends on the seed and on how
 * many draws came before.
 */
#include "Scripts/Core/SubtractiveGenerator.h"

#include <limits>

namespace Orvanta::Core {

namespace {

// Signed 32-bit subtraction with wrap-around (the table arithmetic is defined that way).
int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

SubtractiveGenerator::SubtractiveGenerator(int32_t seed) {
    // The lowest value has no positive counterpart in 32 bits, so the highest stands in for it.
    // Seeds 7 and -7 give the same sequence.
    const int32_t t =
        seed == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : (seed < 0 ? -seed : seed);
    int32_t mj = 161803398 - t;
    _table[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so the slots 1 .. 54 are each filled once, in the order 21,
        // 42, 8 and so on.
        const int ii = (21 * i) % 55;
        _table[ii] = mk;
        mk = WrapSub(mj, mk);
        if (mk < 0) mk += Modulus;
        mj = _table[ii];
    }
    for (int pass = 0; pass < 4; ++pass) {
        for (int i = 1; i < 56; ++i) {
            _table[i] = WrapSub(_table[i], _table[1 + (i + 30) % 55]);
            if (_table[i] < 0) _table[i] += Modulus;
        }
    }
    _first = 0;
    _second = 21;
}

int32_t SubtractiveGenerator::NextValue() {
    if (++_first >= 56) _first = 1;
    if (++_second >= 56) _second = 1;
    int32_t value = WrapSub(_table[_first], _table[_second]);
    // The result must stay below Modulus, since Next relies on a fraction under 1.
    if (value == Modulus) --value;
    if (value < 0) value += Modulus;
    _table[_first] = value;
    return value;
}

int SubtractiveGenerator::Next(int n) {
    return static_cast<int>((static_cast<double>(NextValue()) * (1.0 / Modulus)) * static_cast<double>(n));
}

}  // namespace Orvanta::Core
