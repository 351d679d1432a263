/*
 * Reads the two selectors once per enable and writes the result into whichever widgets are wired.
 * A choice changed while the summary stays enabled shows at the next enable.
 */
#include "App/Scenes/RouteSetupSummary.h"

#include <optional>

#include "App/Scenes/TierArt.h"
#include "Engine/Text/Format.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Sprite.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/MissionTierDatabase.h"
#include "Scripts/UI/MissionTierSelector.h"
#include "Scripts/UI/RunModeSelector.h"

namespace Orvanta::App {

void RouteSetupSummary::OnEnable() {
    // With no selector, or no tier chosen yet, the summary falls back to QuickJob, so the lookup
    // has a tier to work with.
    const std::optional<Core::MissionTier> tier = tiers ? tiers->SelectedTier() : std::nullopt;
    const Core::MissionTierInfo info = Core::MissionTierDatabase::GetInfo(tier.value_or(Core::MissionTier::QuickJob));
    if (icon) icon->SetSprite(Engine::Sprite::Load(TierIcon(info.Tier)));
    if (name) name->SetText(info.DisplayName);
    if (distance) distance->SetText(DistanceRange(info));
    // One decimal is kept, so a multiplier of 2 reads ×2.0.
    if (payout) payout->SetText(Engine::Format("\u00d7{0:F1}", info.GoldMultiplier));
    const Core::RunMode chosen = modes ? modes->SelectedMode() : Core::RunMode::Standard;
    if (mode)
        mode->SetText(chosen == Core::RunMode::GhostProtocol ? "Ghost Protocol"
                      : chosen == Core::RunMode::HotJob      ? "Hot Job"
                                                             : "Standard");
}

}  // namespace Orvanta::App
