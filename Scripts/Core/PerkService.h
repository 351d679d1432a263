#pragma once
// PerkService: turns the skill nodes the player owns into the flat set of perk values the rest
// of the game reads during a run (vault gold and loot, the cost of a catch, the helicopter
// and its jammer, daily-job slots and rewards, unlocked run modes).
//
// Nothing here is stored: Recompute rebuilds every value from the profile's owned node
// identifiers (taken exactly as stored — no "quick_job"/"phantom_marathon" rules) walking the
// definition's AllNodes in order. Sums are raw; readers apply their own bounds. Readers fall
// back to the defaults below when no instance exists.
//
// Execution order -80: after the profile and the skill tree, before the daily jobs, whose
// first draw reads DailyJobSlotCount; subscribing to OnNodeUnlocked at Start puts this
// handler ahead of the daily jobs'. Survives scene loads.

#include "Engine/Core/Component.h"
#include "Engine/Core/InstanceSlot.h"
#include "Engine/Core/Subscription.h"
#include "Scripts/Core/SkillTreeDefinition.h"
#include "Scripts/Core/SkillTreeNodeData.h"

namespace Orvanta::Core {

class PerkService : public Engine::Component {
public:
    static constexpr int ExecutionOrder = -80;

    static PerkService* Instance() { return s_instance.Get(); }

    const SkillTreeDefinition* _definition = nullptr;  // editor-set; owned by the resource cache

    float VaultGoldMultiplier() const { return _vaultGoldMultiplier; }
    bool VaultRngFloorRemoved() const { return _vaultRngFloorRemoved; }
    bool HasSafecrackerLootRoll() const { return _hasSafecrackerLootRoll; }
    bool HasDoubleDown() const { return _hasDoubleDown; }
    float GoldLossOnCatchFraction() const { return _goldLossOnCatchFraction; }
    bool UsesFlatTax() const { return _usesFlatTax; }
    int FlatTaxAmount() const { return _flatTaxAmount; }
    bool HasFreeEscape() const { return _hasFreeEscape; }
    bool FreeEscapeResetsHeat() const { return _freeEscapeResetsHeat; }
    float RoadblockWarningLeadSeconds() const { return _roadblockWarningLeadSeconds; }
    bool HasSprintReward() const { return _hasSprintReward; }
    float SprintRewardFraction() const { return _sprintRewardFraction; }
    bool HasLookoutWarning() const { return _hasLookoutWarning; }
    bool HasLookoutRouteHint() const { return _hasLookoutRouteHint; }
    float HelicopterRadiusReduction() const { return _helicopterRadiusReduction; }
    bool HasHelicopterJammer() const { return _hasHelicopterJammer; }
    int JammerCharges() const { return _jammerCharges; }
    float JammerDurationSeconds() const { return _jammerDurationSeconds; }
    bool HasHackerPostVaultWindow() const { return _hasHackerPostVaultWindow; }
    float HackerWindowDurationSeconds() const { return _hackerWindowDurationSeconds; }
    int DailyJobSlotCount() const { return _dailyJobSlotCount; }
    float DailyJobGoldMultiplier() const { return _dailyJobGoldMultiplier; }
    bool GhostProtocolUnlocked() const { return _ghostProtocolUnlocked; }
    bool HotJobUnlocked() const { return _hotJobUnlocked; }

    // Rebuilds every perk value from the owned nodes.
    void Recompute();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ResetToDefaults();
    void Apply(const SkillTreeNodeData& node);
    void HandleNodeUnlocked(const SkillTreeNodeData& node);

    float _vaultGoldMultiplier = 1.0f;
    bool _vaultRngFloorRemoved = false;
    bool _hasSafecrackerLootRoll = false;
    bool _hasDoubleDown = false;
    float _goldLossOnCatchFraction = 0.2f;
    bool _usesFlatTax = false;
    int _flatTaxAmount = 0;
    bool _hasFreeEscape = false;
    bool _freeEscapeResetsHeat = false;
    float _roadblockWarningLeadSeconds = 0.0f;
    bool _hasSprintReward = false;
    float _sprintRewardFraction = 0.0f;
    bool _hasLookoutWarning = false;
    bool _hasLookoutRouteHint = false;
    float _helicopterRadiusReduction = 0.0f;
    bool _hasHelicopterJammer = false;
    int _jammerCharges = 0;
    float _jammerDurationSeconds = 0.0f;
    bool _hasHackerPostVaultWindow = false;
    float _hackerWindowDurationSeconds = 0.0f;
    int _dailyJobSlotCount = 3;
    float _dailyJobGoldMultiplier = 1.0f;
    bool _ghostProtocolUnlocked = false;
    bool _hotJobUnlocked = false;

    Engine::Subscription _treeNodeUnlocked;

    static inline Engine::InstanceSlot<PerkService> s_instance;
};

}  // namespace Orvanta::Core
