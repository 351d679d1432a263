#pragma once
// WarmupMapping: turns a warm-up time into a distance at the player's easy pace, and places the
// vault that far along the loop — never closer to the start than 5 % of the loop nor farther
// than 35 %, so both the approach and the escape keep some length.

namespace Orvanta::Intervals {

class WarmupMapping {
public:
    static constexpr float MinVaultFraction = 0.05f;
    static constexpr float MaxVaultFraction = 0.35f;
    static constexpr float MinPaceMs = 0.5f;  // a slower (or missing) pace counts as this

    // max(0, seconds) × max(MinPaceMs, easyPaceMs).
    static float DistanceMeters(float seconds, float easyPaceMs);
    // The warm-up distance clamped to [MinVaultFraction, MaxVaultFraction] of the route; 0 for a
    // route length of 0 or less.
    static float ClampedVaultDistance(float warmupSeconds, float easyPaceMs, float routeLengthMeters);

    WarmupMapping() = delete;
};

}  // namespace Orvanta::Intervals
