/*
 * Computes the warm-up distance first and then pulls it into a band that scales with the loop.
 */
#include "Scripts/Intervals/WarmupMapping.h"

#include <algorithm>

namespace Orvanta::Intervals {

float WarmupMapping::DistanceMeters(float seconds, float easyPaceMs) {
    // With the constant as first argument, std::max also returns it when the other value is NaN.
    return std::max(0.0f, seconds) * std::max(MinPaceMs, easyPaceMs);
}

float WarmupMapping::ClampedVaultDistance(float warmupSeconds, float easyPaceMs, float routeLengthMeters) {
    // Written as "not above 0" so that a NaN length also places nothing.
    if (!(routeLengthMeters > 0.0f)) return 0.0f;
    const float distance = DistanceMeters(warmupSeconds, easyPaceMs);
    const float nearest = MinVaultFraction * routeLengthMeters;
    const float farthest = MaxVaultFraction * routeLengthMeters;
    // On a 2000 m loop the band is 100 m to 700 m, so 600 s at 2 m/s, 1200 m, is cut to 700 m.
    if (distance < nearest) return nearest;
    if (distance > farthest) return farthest;
    return distance;
}

}  // namespace Orvanta::Intervals
