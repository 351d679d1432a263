#pragma once
// SkillTreeDefinition: the whole skill tree as authored data — the list of nodes and the
// lookups by identifier and by tier row.
//
// AllNodes' order matters: perks are applied in it and spine nodes are searched in it. The
// identifier lookup is built on the first GetNode and kept until OnValidate discards it (an
// edit of the asset); entries may be absent (null) and are skipped.
//
// The shipped asset is "SkillTree/SkillTreeDefinition": {"AllNodes": [<node asset names>]}.
// Nodes are owned by the resource cache (or by a test fixture) and outlive the definition's
// readers.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/IO/Json.h"
#include "Scripts/Core/MissionTier.h"
#include "Scripts/Core/SkillTreeNodeData.h"

namespace Orvanta::Core {

class SkillTreeDefinition {
public:
    std::vector<const SkillTreeNodeData*> AllNodes;

    // Builds the definition from its asset, loading each listed node asset by name; a name
    // that does not load leaves an absent entry, with an error line.
    static SkillTreeDefinition FromJson(const Engine::OrderedJson& json);

    // The node with exactly this identifier, or null. The first of two nodes sharing an
    // identifier wins (a warning is logged once, when the lookup is built).
    const SkillTreeNodeData* GetNode(std::string_view nodeId) const;
    // The first present Spine node of AllNodes on the tier's row, or null.
    const SkillTreeNodeData* GetSpineNode(MissionTier tier) const;

    // Discards the lookup so that it is rebuilt after AllNodes was edited.
    void OnValidate() { _lookup.reset(); }

private:
    void BuildLookup() const;

    // NOTE: mutable because the lookup is a cache built lazily by the const GetNode.
    mutable std::optional<std::unordered_map<std::string, const SkillTreeNodeData*>> _lookup;
};

}  // namespace Orvanta::Core
