#pragma once
// SkillTreeNodeData: one node of the skill tree, authored as a data asset and read-only at
// run time. The player profile stores a bought node by its NodeId, which therefore never
// changes once shipped.
//
// Prerequisites point at other node assets; an entry may be absent (null), and absent entries
// are skipped by the unlock rules. The pointed-to nodes are owned by whoever loaded them (the
// asset loader, or a test fixture) and outlive every reader.
//
// The shipped assets are "SkillTree/Nodes/<NodeId>"; enumerations are written by member
// name and prerequisites by asset name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/IO/Json.h"
#include "Scripts/Core/MissionTier.h"
#include "Scripts/Core/SkillBranch.h"
#include "Scripts/Core/SkillEffectType.h"

namespace Orvanta::Core {

struct SkillTreeNodeData {
    std::string NodeId;       // unique, machine-readable, stored in the profile when bought
    std::string DisplayName;  // title on the tree and the sheet
    std::string Description;  // multi-line, shown on the sheet
    std::string FlavorText;   // multi-line, shown on the sheet
    std::string Icon;         // resource name of the node's icon; empty for none
    SkillBranch Branch = SkillBranch::Spine;
    MissionTier Tier = MissionTier::QuickJob;                  // row; equals the tier of the row's Spine node
    std::vector<const SkillTreeNodeData*> Prerequisites;       // all must be unlocked
    std::vector<const SkillTreeNodeData*> AnyOfPrerequisites;  // when not empty, one must be
    bool RequiresSpineTier = true;                             // non-Spine nodes also need their row's Spine node
    bool SpineTierOnly = false;                                // the row's Spine node is the only requirement
    bool IsHiddenUntilUnlocked = false;
    int GoldCost = 0;
    SkillEffectType EffectType = SkillEffectType::None;
    float EffectValue = 0.0f;  // meaning depends on EffectType

    // Builds a node from its asset; prerequisites are loaded by asset name (a name that does
    // not load leaves an absent entry, with an error line).
    static SkillTreeNodeData FromJson(const Engine::OrderedJson& json);

    // Loads the node asset `name` for a reference from `referrer` (a definition or another
    // node). Null, with an error line, when it does not load or when it would close a cycle of
    // prerequisites.
    static const SkillTreeNodeData* LoadReference(std::string_view name, std::string_view referrer);
};

}  // namespace Orvanta::Core
