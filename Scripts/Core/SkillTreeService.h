#pragma once
// SkillTreeService: answers every question about the skill tree — is a node unlocked, is a
// mission tier open, are a node's prerequisites met, can it be bought now — and performs the
// purchase, announcing it with OnNodeUnlocked.
//
// Ownership lives in the player profile (bought node identifiers); this service holds only
// the definition and the event. Two identifiers have a fixed meaning here: "quick_job" is
// always unlocked, and "phantom_marathon" is answered as "shadow_hunt". Those rules apply to
// unlock state, tier tests, prerequisites and the purchase test only.
//
// NOTE: OnNodeUnlocked handlers run in subscription order: the perks subscribe at their Start
// (order -80) before the daily jobs (-70), so perks are recomputed before job slots re-sync.
// Execution order -90. Survives scene loads.

#include <string_view>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/InstanceSlot.h"
#include "Scripts/Core/MissionTier.h"
#include "Scripts/Core/SkillTreeDefinition.h"
#include "Scripts/Core/SkillTreeNodeData.h"

namespace Orvanta::Core {

class SkillTreeService : public Engine::Component {
public:
    static constexpr int ExecutionOrder = -90;

    static SkillTreeService* Instance() { return s_instance.Get(); }

    const SkillTreeDefinition* Definition() const { return _definition; }
    void SetDefinition(const SkillTreeDefinition* definition) { _definition = definition; }

    Engine::Event<const SkillTreeNodeData&> OnNodeUnlocked;

    const SkillTreeNodeData* GetNode(std::string_view nodeId) const;
    bool IsUnlocked(std::string_view nodeId) const;
    bool IsUnlocked(const SkillTreeNodeData* node) const;
    bool IsMissionTierUnlocked(MissionTier tier) const;
    bool ArePrerequisitesMet(const SkillTreeNodeData* node) const;
    bool IsDeferred(const SkillTreeNodeData* node) const;
    bool CanUnlock(const SkillTreeNodeData* node) const;
    bool TryUnlock(const SkillTreeNodeData* node);

    void Awake() override;
    void OnDestroy() override;

private:
    bool IsSpineOfRowUnlocked(MissionTier tier) const;

    const SkillTreeDefinition* _definition = nullptr;  // editor-set; owned by the resource cache

    static inline Engine::InstanceSlot<SkillTreeService> s_instance;
};

}  // namespace Orvanta::Core
