#pragma once
// StatsTabController: the statistics tab of the main menu — the player's lifetime figures
// (loot, runs, crew) from the profile and the skill tree.
//
// It fills its texts each time the tab is shown and, while it is shown, whenever the lifetime
// figures, the balance or the bought nodes change; hidden, it follows nothing. Numbers use the
// current culture.

#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Engine/Render/Color.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/MissionTier.h"
#include "Scripts/UI/TabController.h"

namespace Orvanta::Core {
class PlayerProfileService;
struct SkillTreeNodeData;
}  // namespace Orvanta::Core

namespace Orvanta::UI {

class StatsTabController : public TabController {
public:
    struct TierColorEntry {
        Core::MissionTier Tier = Core::MissionTier::QuickJob;
        Engine::Color Color;
    };

    float _cardHeight = 405.0f;
    Engine::Ref<Engine::Text> _totalEarnedValue;
    Engine::Ref<Engine::Text> _peakGoldValue;
    Engine::Ref<Engine::Text> _runsCompletedValue;
    Engine::Ref<Engine::Text> _cleanEscapesValue;
    Engine::Ref<Engine::Text> _totalDistanceValue;
    Engine::Ref<Engine::Text> _longestRunValue;
    Engine::Ref<Engine::Text> _highestTierValue;
    Engine::Ref<Engine::Text> _crewUpgradesValue;
    std::vector<TierColorEntry> _tierColors = {
        {Core::MissionTier::QuickJob, {0.75f, 0.75f, 0.75f, 1.0f}},
        {Core::MissionTier::StreetSweep, {0.3f, 0.85f, 0.45f, 1.0f}},
        {Core::MissionTier::VaultRun, {1.0f, 0.55f, 0.2f, 1.0f}},
        {Core::MissionTier::CityHeist, {0.75f, 0.45f, 1.0f, 1.0f}},
        {Core::MissionTier::PhantomRun, {1.0f, 0.23f, 0.19f, 1.0f}},
        {Core::MissionTier::ShadowHunt, {0.9f, 0.9f, 0.92f, 1.0f}},
    };
    Engine::Color _highestTierFallbackColor{1.0f, 1.0f, 1.0f, 1.0f};

    static constexpr const char* NoValue = "—";  // em dash: nothing to show yet

    float CardHeight() const override { return _cardHeight; }
    void Refresh();

    // "0 km" for 0 m or less; else kilometres with no decimal or one.
    static std::string FormatDistanceKm(float meters, bool wholeKilometers);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Subscribe();
    void Unsubscribe();
    void RefreshHighestTier(const Core::PlayerProfileService& profile);
    void RefreshCrewUpgrades();
    void OnBalanceChanged(int balance);
    void OnNodeUnlocked(const Core::SkillTreeNodeData& node);

    bool _subscribed = false;
    Engine::Subscription _lifetimeStatsChanged;
    Engine::Subscription _balanceChanged;
    Engine::Subscription _nodeUnlocked;
};

}  // namespace Orvanta::UI
