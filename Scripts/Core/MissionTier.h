#pragma once
// MissionTier: how long a run's loop is and how much it pays. The numeric order is the
// difficulty order (rules compare tiers with "at least"); DemoRun is the scripted
// demonstration tier and stands last.
//
// Engine-free on purpose: the training model library includes it.

namespace Orvanta::Core {

enum class MissionTier {
    QuickJob = 0,
    StreetSweep = 1,
    VaultRun = 2,
    CityHeist = 3,
    PhantomRun = 4,
    ShadowHunt = 5,
    DemoRun = 6,
};

inline constexpr int MissionTierCount = 7;

constexpr const char* ToString(MissionTier tier) {
    switch (tier) {
        case MissionTier::QuickJob:
            return "QuickJob";
        case MissionTier::StreetSweep:
            return "StreetSweep";
        case MissionTier::VaultRun:
            return "VaultRun";
        case MissionTier::CityHeist:
            return "CityHeist";
        case MissionTier::PhantomRun:
            return "PhantomRun";
        case MissionTier::ShadowHunt:
            return "ShadowHunt";
        case MissionTier::DemoRun:
            return "DemoRun";
    }
    return "Unknown";
}

}  // namespace Orvanta::Core
