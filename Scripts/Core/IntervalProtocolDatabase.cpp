#include "Scripts/Core/IntervalProtocolDatabase.h"

namespace Orvanta::Core {

namespace {

struct ProtocolRow {
    Intervals::IntervalCycleConfig protocol;
    float policeWorkMs;
    float warmupSeconds;
};

// In the two protocols without Cruise the 99 sets before a Cruise never come into play: their
// timelines end in a Recovery tail.
constexpr ProtocolRow RowFor(MissionTier tier) {
    switch (tier) {
        case MissionTier::QuickJob:
            return {{40.0f, 70.0f, 99, 0.0f, 0.35f}, 4.7f, 90.0f};
        case MissionTier::StreetSweep:
            return {{240.0f, 180.0f, 99, 0.0f, 0.30f}, 4.1f, 180.0f};
        case MissionTier::VaultRun:
            return {{240.0f, 180.0f, 4, 300.0f, 0.25f}, 4.1f, 240.0f};
        case MissionTier::CityHeist:
            return {{240.0f, 180.0f, 4, 420.0f, 0.20f}, 4.1f, 300.0f};
        case MissionTier::PhantomRun:
            return {{180.0f, 180.0f, 3, 600.0f, 0.15f}, 4.3f, 360.0f};
        case MissionTier::ShadowHunt:
            return {{120.0f, 180.0f, 2, 900.0f, 0.10f}, 4.5f, 480.0f};
        case MissionTier::DemoRun:
            return {{40.0f, 70.0f, 99, 0.0f, 0.35f}, 4.7f, 90.0f};
    }
    // NOTE: the VaultRun protocol, but the shorter StreetSweep warm-up.
    return {{240.0f, 180.0f, 4, 300.0f, 0.25f}, 4.1f, 180.0f};
}

}  // namespace

Intervals::IntervalCycleConfig IntervalProtocolDatabase::For(MissionTier tier) { return RowFor(tier).protocol; }

Intervals::PoliceSpeedTargets IntervalProtocolDatabase::PoliceSpeeds(MissionTier tier) {
    return Intervals::PoliceSpeedTargets(RowFor(tier).policeWorkMs, PoliceRecoveryMs, PoliceCruiseMs);
}

float IntervalProtocolDatabase::WarmupSeconds(MissionTier tier) { return RowFor(tier).warmupSeconds; }

}  // namespace Orvanta::Core
