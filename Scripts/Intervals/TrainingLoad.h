#pragma once
// TrainingLoad: scores how polarised a run's training was — much easy and much hard running with
// little in between scores high.

namespace Orvanta::Intervals {

class TrainingLoad {
public:
    // log10(z1 × z3 / max(z2, 1)²) over the seconds spent in the easy, moderate and hard zones,
    // computed in double; 0 when there was no easy or no hard time.
    static float PolarizationIndex(float z1Seconds, float z2Seconds, float z3Seconds);

    TrainingLoad() = delete;
};

}  // namespace Orvanta::Intervals
