/*
 * Looks up a mission tier's icon and formats its distance limits as text.
 */
#include "App/Scenes/TierArt.h"

#include <cmath>

#include "Engine/Text/Format.h"
#include "Scripts/Core/MissionTierDatabase.h"

namespace Orvanta::App {

const char* TierIcon(Core::MissionTier tier) {
    for (const TierArt& art : Tiers)
        if (art.tier == tier) return art.icon;
    // A tier with no entry gets the first entry's icon, so Tiers must not be empty.
    return Tiers.front().icon;
}

std::string DistanceRange(const Core::MissionTierInfo& info) {
    // Whole values drop their decimals, others keep two: limits 2.5 and 5 read "2.50–5 km".
    const auto km = [](float value) { return Engine::ToString(value, value == std::floor(value) ? "F0" : "F2"); };
    if (info.MinKm == info.MaxKm) return km(info.MinKm) + " km";
    return km(info.MinKm) + "\u2013" + km(info.MaxKm) + " km";
}

}  // namespace Orvanta::App
