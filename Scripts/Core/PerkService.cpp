/*
 * Folds the owned skill nodes into plain perk fields. Start and the node-unlocked event both lead
 * to Recompute, which resets the fields, asks the profile service which of the definition's nodes
 * are owned, and hands those to Apply. Since a pass begins from the defaults, running it again
 * does not count a bonus twice.
 */
#include "Scripts/Core/PerkService.h"

#include <algorithm>

#include "Scripts/Core/GoldMath.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/Core/SkillTreeService.h"

namespace Orvanta::Core {

void PerkService::Awake() {
    if (!s_instance.ClaimOrRemove(*this, Engine::DuplicateRemoval::GameObject)) return;
    Engine::DontDestroyOnLoad(gameObject());
}

void PerkService::Start() {
    // Covers nodes bought in earlier sessions, which the subscription below cannot report.
    Recompute();
    if (auto* tree = SkillTreeService::Instance()) {
        _treeNodeUnlocked = tree->OnNodeUnlocked.Subscribe(this, &PerkService::HandleNodeUnlocked);
    }
}

void PerkService::OnDestroy() {
    _treeNodeUnlocked.Reset();
    s_instance.Release(this);
}

void PerkService::HandleNodeUnlocked(const SkillTreeNodeData&) { Recompute(); }

// These values repeat the member initialisers in the header and have to stay equal to them. A
// summed field left out here would grow with each Recompute.
void PerkService::ResetToDefaults() {
    _vaultGoldMultiplier = 1.0f;
    _vaultRngFloorRemoved = false;
    _hasSafecrackerLootRoll = false;
    _hasDoubleDown = false;
    _goldLossOnCatchFraction = 0.2f;
    _usesFlatTax = false;
    _flatTaxAmount = 0;
    _hasFreeEscape = false;
    _freeEscapeResetsHeat = false;
    _roadblockWarningLeadSeconds = 0.0f;
    _hasSprintReward = false;
    _sprintRewardFraction = 0.0f;
    _hasLookoutWarning = false;
    _hasLookoutRouteHint = false;
    _helicopterRadiusReduction = 0.0f;
    _hasHelicopterJammer = false;
    _jammerCharges = 0;
    _jammerDurationSeconds = 0.0f;
    _hasHackerPostVaultWindow = false;
    _hackerWindowDurationSeconds = 0.0f;
    _dailyJobSlotCount = 3;
    _dailyJobGoldMultiplier = 1.0f;
    _ghostProtocolUnlocked = false;
    _hotJobUnlocked = false;
}

void PerkService::Recompute() {
    ResetToDefaults();
    const auto* profile = PlayerProfileService::Instance();
    // The reset has already run, so a missing definition or profile leaves the defaults in force.
    if (!_definition || !profile) return;
    for (const auto* node : _definition->AllNodes) {
        if (node && profile->IsSkillNodeUnlocked(node->NodeId)) Apply(*node);
    }
}

void PerkService::Apply(const SkillTreeNodeData& node) {
    const float value = node.EffectValue;
    switch (node.EffectType) {
        case SkillEffectType::None:
            break;
        case SkillEffectType::VaultGoldBonus:
            // Bonuses add up rather than multiply: nodes of 0.1 and 0.2 give 1.3, not 1.32.
            _vaultGoldMultiplier += value;
            break;
        case SkillEffectType::VaultRngFloorRemoved:
            _vaultRngFloorRemoved = true;
            break;
        case SkillEffectType::SafecrackerLootRoll:
            _hasSafecrackerLootRoll = true;
            break;
        case SkillEffectType::DoubleDown:
            _hasDoubleDown = true;
            break;
        case SkillEffectType::GoldLossReduction:
            // Takes off an absolute fraction: a node of 0.05 turns 0.2 into 0.15.
            _goldLossOnCatchFraction -= value;
            break;
        case SkillEffectType::FlatTax:
            _usesFlatTax = true;
            // Assigned, not summed, so the last owned node in AllNodes order decides the amount.
            _flatTaxAmount = GoldMath::TruncateToInt(value);
            break;
        case SkillEffectType::FreeEscape:
            _hasFreeEscape = true;
            break;
        case SkillEffectType::FreeEscapeResetsHeat:
            _freeEscapeResetsHeat = true;
            break;
        case SkillEffectType::RoadblockWarningLeadTime:
            _roadblockWarningLeadSeconds += value;
            break;
        case SkillEffectType::SprintReward:
            _hasSprintReward = true;
            _sprintRewardFraction = value;
            break;
        case SkillEffectType::LookoutWarning:
            _hasLookoutWarning = true;
            break;
        case SkillEffectType::LookoutRouteHint:
            _hasLookoutRouteHint = true;
            break;
        case SkillEffectType::HelicopterRadiusReduction:
            _helicopterRadiusReduction += value;
            break;
        case SkillEffectType::HelicopterJammer:
            _hasHelicopterJammer = true;
            // Using max here and in DoubleJammerCharge makes the order of the two nodes
            // irrelevant: 1 then 2, or 2 then 1, both end at 2.
            _jammerCharges = std::max(1, _jammerCharges);
            _jammerDurationSeconds = value;
            break;
        case SkillEffectType::HackerPostVaultWindow:
            _hasHackerPostVaultWindow = true;
            _hackerWindowDurationSeconds = value;
            break;
        case SkillEffectType::DoubleJammerCharge:
            // Raises the charges only; the jammer flag and its duration come from the
            // HelicopterJammer node.
            _jammerCharges = std::max(2, _jammerCharges);
            break;
        case SkillEffectType::UnlocksRunMode:
            // The value selects the mode: 0 unlocks ghost protocol, 1 the hot job, and other
            // values unlock nothing.
            if (GoldMath::Approximately(value, 0.0f)) {
                _ghostProtocolUnlocked = true;
            } else if (GoldMath::Approximately(value, 1.0f)) {
                _hotJobUnlocked = true;
            }
            break;
        case SkillEffectType::DailyJobExtraSlot:
            // A fixed count, so several such nodes still give 4 slots.
            _dailyJobSlotCount = 4;
            break;
        case SkillEffectType::DailyJobGoldBonus:
            _dailyJobGoldMultiplier += value;
            break;
    }
}

}  // namespace Orvanta::Core
