/*
 * Decides what the player may own in the skill tree and carries out the purchase. The questions
 * build on one another: TryUnlock asks CanUnlock, which combines IsDeferred, IsUnlocked and
 * ArePrerequisitesMet with the price, and unlock state comes from the profile. Nothing is cached
 * here, so answers follow the profile at once. Without a profile just "quick_job" counts as
 * unlocked.
 */
#include "Scripts/Core/SkillTreeService.h"

#include "Engine/Core/Log.h"
#include "Scripts/Core/PlayerProfileService.h"

namespace Orvanta::Core {

void SkillTreeService::Awake() {
    // A duplicate stops here, before it would be made to survive scene loads.
    if (!s_instance.ClaimOrRemove(*this, Engine::DuplicateRemoval::GameObject)) return;
    Engine::DontDestroyOnLoad(gameObject());
    if (!_definition) Engine::Log::Error("[SkillTreeService] No SkillTreeDefinition assigned.");
}

void SkillTreeService::OnDestroy() { s_instance.Release(this); }

const SkillTreeNodeData* SkillTreeService::GetNode(std::string_view nodeId) const {
    return _definition ? _definition->GetNode(nodeId) : nullptr;
}

bool SkillTreeService::IsUnlocked(std::string_view nodeId) const {
    // "phantom_marathon" is an alias: its unlock state is that of "shadow_hunt".
    if (nodeId == "phantom_marathon") nodeId = "shadow_hunt";
    if (nodeId == "quick_job") return true;
    const auto* profile = PlayerProfileService::Instance();
    return profile && profile->IsSkillNodeUnlocked(nodeId);
}

bool SkillTreeService::IsUnlocked(const SkillTreeNodeData* node) const { return node && IsUnlocked(node->NodeId); }

bool SkillTreeService::IsSpineOfRowUnlocked(MissionTier tier) const {
    if (!_definition) return false;
    const auto* spine = _definition->GetSpineNode(tier);
    // A row without a Spine node counts as locked, so nodes that depend on the row cannot be
    // bought.
    return spine && IsUnlocked(spine);
}

bool SkillTreeService::IsMissionTierUnlocked(MissionTier tier) const {
    // Answered without the Spine lookup, so both tiers stay open even with no definition or
    // profile.
    if (tier == MissionTier::QuickJob || tier == MissionTier::DemoRun) return true;
    return IsSpineOfRowUnlocked(tier);
}

bool SkillTreeService::ArePrerequisitesMet(const SkillTreeNodeData* node) const {
    if (!node) return false;
    // Returns before either prerequisite list is read; entries in them have no effect on such a
    // node.
    if (node->SpineTierOnly) return IsSpineOfRowUnlocked(node->Tier);
    for (const auto* prerequisite : node->Prerequisites) {
        if (prerequisite && !IsUnlocked(prerequisite)) return false;
    }
    if (!node->AnyOfPrerequisites.empty()) {
        bool any = false;
        for (const auto* option : node->AnyOfPrerequisites) {
            if (option && IsUnlocked(option)) {
                any = true;
                break;
            }
        }
        if (!any) return false;
    }
    // A Spine node is exempt because its row's Spine node is normally itself: it would have to be
    // owned before it could be bought.
    if (node->Branch == SkillBranch::Spine || !node->RequiresSpineTier) return true;
    return IsSpineOfRowUnlocked(node->Tier);
}

bool SkillTreeService::IsDeferred(const SkillTreeNodeData* node) const {
    return node && node->Branch == SkillBranch::Police;
}

bool SkillTreeService::CanUnlock(const SkillTreeNodeData* node) const {
    if (!node || IsDeferred(node) || IsUnlocked(node) || !ArePrerequisitesMet(node)) return false;
    // A price of 0 or less cannot be paid, so such a node is never offered: the purchase test and
    // the purchase always agree.
    if (node->GoldCost <= 0) return false;
    const auto* profile = PlayerProfileService::Instance();
    // A balance equal to the price is enough: 500 gold buys a node that costs 500.
    return profile && profile->Balance() >= node->GoldCost;
}

bool SkillTreeService::TryUnlock(const SkillTreeNodeData* node) {
    if (!CanUnlock(node)) return false;
    // Not tested for null, because CanUnlock has just returned true and does so only with a
    // profile present.
    auto* profile = PlayerProfileService::Instance();
    if (!profile->TryUnlockSkillNode(node)) return false;
    // Raised only after the profile has accepted the purchase; a refusal above leaves the handlers
    // uncalled.
    OnNodeUnlocked.Invoke(*node);
    return true;
}

}  // namespace Orvanta::Core
