#pragma once
// IntervalIntensity: how hard the police push during one segment of the pursuit's interval
// timeline. The timeline itself only yields Work, Recovery and Cruise; Warmup is the value of a
// segment that no timeline produced (a default-constructed one).

namespace Orvanta::Intervals {

enum class IntervalIntensity { Warmup = 0, Work = 1, Recovery = 2, Cruise = 3 };

constexpr const char* ToString(IntervalIntensity intensity) {
    switch (intensity) {
        case IntervalIntensity::Warmup:
            return "Warmup";
        case IntervalIntensity::Work:
            return "Work";
        case IntervalIntensity::Recovery:
            return "Recovery";
        case IntervalIntensity::Cruise:
            return "Cruise";
    }
    return "Unknown";
}

}  // namespace Orvanta::Intervals
