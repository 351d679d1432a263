#include "Scripts/Intervals/TrainingLoad.h"

#include <algorithm>
#include <cmath>

namespace Orvanta::Intervals {

float TrainingLoad::PolarizationIndex(float z1Seconds, float z2Seconds, float z3Seconds) {
    if (z1Seconds <= 0.0f || z3Seconds <= 0.0f) return 0.0f;
    // NOTE: double on purpose — the product of two long zone times overflows float.
    const double m = std::max(static_cast<double>(z2Seconds), 1.0);
    const double ratio = static_cast<double>(z1Seconds) * static_cast<double>(z3Seconds) / (m * m);
    return static_cast<float>(std::log10(ratio));
}

}  // namespace Orvanta::Intervals
