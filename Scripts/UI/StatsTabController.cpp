/*
 * Fills the statistics tab's labels from the player profile and the skill tree. Each event it
 * listens to leads to the same full Refresh, which ignores the event's argument and reads the
 * services again. The subscriptions last from OnEnable to OnDisable, and changes made in between
 * two showings are picked up by the Refresh in OnEnable. Each label is optional, and an unset one
 * is skipped.
 */
#include "Scripts/UI/StatsTabController.h"

#include "Engine/Text/Format.h"
#include "Scripts/Core/MissionTierDatabase.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/Core/SkillTreeService.h"

namespace Orvanta::UI {

void StatsTabController::OnEnable() {
    Subscribe();
    Refresh();
}

void StatsTabController::OnDisable() { Unsubscribe(); }

void StatsTabController::Subscribe() {
    if (_subscribed) return;
    // Set even when a service is absent; one that appears later is subscribed to the next time the
    // tab is enabled.
    _subscribed = true;
    if (auto* profile = Core::PlayerProfileService::Instance()) {
        _lifetimeStatsChanged = profile->OnLifetimeStatsChanged.Subscribe(this, &StatsTabController::Refresh);
        _balanceChanged = profile->OnBalanceChanged.Subscribe(this, &StatsTabController::OnBalanceChanged);
    }
    if (auto* tree = Core::SkillTreeService::Instance())
        _nodeUnlocked = tree->OnNodeUnlocked.Subscribe(this, &StatsTabController::OnNodeUnlocked);
}

void StatsTabController::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    _lifetimeStatsChanged.Reset();
    _balanceChanged.Reset();
    _nodeUnlocked.Reset();
}

void StatsTabController::OnBalanceChanged(int /*balance*/) { Refresh(); }

void StatsTabController::OnNodeUnlocked(const Core::SkillTreeNodeData& /*node*/) { Refresh(); }

// Zero and negative distances give "0 km" in both forms. 12,340 m gives "12 km" in whole
// kilometres and "12.3 km" otherwise.
std::string StatsTabController::FormatDistanceKm(float meters, bool wholeKilometers) {
    if (meters <= 0.0f) return "0 km";
    return Engine::Format(wholeKilometers ? "{0:F0} km" : "{0:F1} km", meters / 1000.0f);
}

void StatsTabController::Refresh() {
    const auto* profile = Core::PlayerProfileService::Instance();
    // Without a profile every label keeps its text, the crew upgrades included.
    if (!profile) return;
    const Core::LifetimeStats& stats = profile->LifetimeStats();
    if (_totalEarnedValue) _totalEarnedValue->SetText(Engine::Format("{0:N0} G", profile->TotalGoldEarned()));
    if (_peakGoldValue) _peakGoldValue->SetText(Engine::Format("{0:N0} G", stats.PeakGold));
    if (_runsCompletedValue) _runsCompletedValue->SetText(Engine::ToString(stats.RunsCompleted));
    if (_cleanEscapesValue) _cleanEscapesValue->SetText(Engine::ToString(stats.CleanEscapes));
    if (_totalDistanceValue) _totalDistanceValue->SetText(FormatDistanceKm(stats.TotalDistanceMeters, true));
    if (_longestRunValue) _longestRunValue->SetText(FormatDistanceKm(stats.LongestRunMeters, false));
    RefreshHighestTier(*profile);
    RefreshCrewUpgrades();
}

void StatsTabController::RefreshHighestTier(const Core::PlayerProfileService& profile) {
    if (!_highestTierValue) return;
    const Core::LifetimeStats& stats = profile.LifetimeStats();
    const auto tier = static_cast<Core::MissionTier>(stats.HighestTierCleared);
    // A number beyond the known tiers (an edited wallet) names no tier either.
    const bool known = stats.HighestTierCleared >= 0 && stats.HighestTierCleared < Core::MissionTierCount;
    // The run count is needed because a HighestTierCleared of 0 passes the range check, so the
    // number alone does not show that nothing was completed. The order matters too: IsCareerTier
    // is asked only about a tier known to be in range.
    if (stats.RunsCompleted <= 0 || !known || !Core::MissionTierDatabase::IsCareerTier(tier)) {
        _highestTierValue->SetText(NoValue);
        _highestTierValue->SetColor(_highestTierFallbackColor);
        return;
    }
    // Stays in use for a tier that _tierColors does not list; when a tier is listed twice, the
    // first entry wins.
    Engine::Color color = _highestTierFallbackColor;
    for (const TierColorEntry& entry : _tierColors) {
        if (entry.Tier == tier) {
            color = entry.Color;
            break;
        }
    }
    _highestTierValue->SetText(Core::MissionTierDatabase::GetInfo(tier).DisplayName);
    _highestTierValue->SetColor(color);
}

void StatsTabController::RefreshCrewUpgrades() {
    if (!_crewUpgradesValue) return;
    const auto* tree = Core::SkillTreeService::Instance();
    const Core::SkillTreeDefinition* definition = tree ? tree->Definition() : nullptr;
    if (!definition) {
        _crewUpgradesValue->SetText(NoValue);
        return;
    }
    int total = 0;
    int unlocked = 0;
    for (const Core::SkillTreeNodeData* node : definition->AllNodes) {
        // Empty slots and nodes without an identifier count in neither number: 12 entries with one
        // null, one unnamed and 4 unlocked show "4 / 10".
        if (!node || node->NodeId.empty()) continue;
        ++total;
        if (tree->IsUnlocked(node)) ++unlocked;
    }
    _crewUpgradesValue->SetText(Engine::Format("{0} / {1}", unlocked, total));
}

}  // namespace Orvanta::UI
