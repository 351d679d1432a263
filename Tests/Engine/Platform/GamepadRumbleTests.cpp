// The phone's vibration patterns as a controller's rumble pulses.
#include <gtest/gtest.h>

#include "Engine/Platform/GamepadRumble.h"

namespace {

using Engine::RumblePulse;
using Engine::RumblePulses;

// Turns lists of phone vibration times and strengths into timed controller pulses and compares
// them with a table. Strengths are fractions of 255 and are compared with a small tolerance, times
// exactly.
bool operator==(const RumblePulse& a, const RumblePulse& b) {
    return a.startMs == b.startMs && a.durationMs == b.durationMs && std::abs(a.strength - b.strength) < 1e-6f;
}

TEST(GamepadRumble, PatternsBecomePulsesAtTheirOffsets) {
    struct Case {
        const char* what;
        std::vector<int64_t> timings;
        std::vector<int> amplitudes;
        std::vector<RumblePulse> expected;
    };
    // Each start is the sum of the times before it: 0 + 65 + 55 = 120 for the second pulse of the
    // waveform. Without amplitudes the entries alternate, off first, so 10 + 40 + 20 = 70. Silent
    // or zero-length entries add no pulse.
    const Case cases[] = {
        {"waveform", {0, 65, 55, 65}, {0, 220, 0, 220}, {{0, 65, 220 / 255.0f}, {120, 65, 220 / 255.0f}}},
        {"older call: off, on, off, on at full strength", {10, 40, 20, 30}, {}, {{10, 40, 1.0f}, {70, 30, 1.0f}}},
        {"amplitudes out of range are held to 0..255", {0, 50, 50}, {-4, 400, 0}, {{0, 50, 1.0f}}},
        {"missing amplitudes are silent; negative times count as none", {-5, 30, 30}, {255}, {}},
        {"empty", {}, {}, {}},
    };
    for (const Case& c : cases) {
        const auto pulses = RumblePulses(c.timings, c.amplitudes);
        // A wrong count ends the test here, before the loop could index past the shorter list.
        ASSERT_EQ(pulses.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < pulses.size(); ++i) EXPECT_TRUE(pulses[i] == c.expected[i]) << c.what << " pulse " << i;
    }
}

}  // namespace
