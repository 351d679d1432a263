#pragma once
// TierArt: how the menus show a mission tier — its icon, in the strip's order, and its loop length.

#include <array>
#include <string>

#include "Scripts/Core/MissionTier.h"

namespace Orvanta::Core {
struct MissionTierInfo;
}

namespace Orvanta::App {

struct TierArt {
    Core::MissionTier tier;
    const char* icon;
};

// The tier strip's cards, left to right.
inline constexpr std::array<TierArt, Core::MissionTierCount> Tiers{{
    {Core::MissionTier::QuickJob, "UI/TierQuickJob"},
    {Core::MissionTier::StreetSweep, "UI/TierStreetSweep"},
    {Core::MissionTier::VaultRun, "UI/TierVaultRun"},
    {Core::MissionTier::CityHeist, "UI/TierCityHeist"},
    {Core::MissionTier::PhantomRun, "UI/TierPhantomRun"},
    {Core::MissionTier::ShadowHunt, "UI/TierShadowHunt"},
    {Core::MissionTier::DemoRun, "UI/TierDemoRun"},
}};

const char* TierIcon(Core::MissionTier tier);

// "3–5 km"; a loop of one length ("1.05 km") gives that length alone.
std::string DistanceRange(const Core::MissionTierInfo& info);

}  // namespace Orvanta::App
