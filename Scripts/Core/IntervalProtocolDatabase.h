#pragma once
// IntervalProtocolDatabase: the fixed per-tier tables of the pursuit — its interval protocol,
// the police speeds at the reference easy pace, and the warm-up time that sets how far along the
// loop the vault lies. Written in code; nothing configures them. Longer tiers have fewer, shorter
// hard stretches and longer cruises, so the Work share of a long escape stays bearable.

#include "Scripts/Core/MissionTier.h"
#include "Scripts/Intervals/IntervalCycleConfig.h"
#include "Scripts/Intervals/PoliceSpeedTargets.h"

namespace Orvanta::Core {

class IntervalProtocolDatabase {
public:
    // Police Recovery and Cruise speeds are the same for every tier.
    static constexpr float PoliceRecoveryMs = 1.3f;
    static constexpr float PoliceCruiseMs = 2.0f;

    // The tier's interval protocol; a value outside the enumeration gets the VaultRun protocol.
    static Intervals::IntervalCycleConfig For(MissionTier tier);
    // (the tier's police Work speed, 1.3, 2.0), holding at PoliceSpeedTargets::ReferenceEasyPaceMs.
    static Intervals::PoliceSpeedTargets PoliceSpeeds(MissionTier tier);
    // Seconds of easy running before the vault; 180 for a value outside the enumeration.
    static float WarmupSeconds(MissionTier tier);

    IntervalProtocolDatabase() = delete;
};

}  // namespace Orvanta::Core
