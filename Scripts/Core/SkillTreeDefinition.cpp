/*
 * Loads the ordered node list and answers searches in it. FromJson resolves each asset name
 * through SkillTreeNodeData::LoadReference and keeps one slot per entry even when that fails.
 * GetNode goes through a hash map that BuildLookup fills on first use, while GetSpineNode scans
 * the list each time; an edit of AllNodes thus reaches GetSpineNode at once, but GetNode only
 * after OnValidate.
 */
#include "Scripts/Core/SkillTreeDefinition.h"

#include "Engine/Core/Log.h"
#include "Engine/IO/Json.h"

namespace Orvanta::Core {

SkillTreeDefinition SkillTreeDefinition::FromJson(const Engine::OrderedJson& json) {
    SkillTreeDefinition definition;
    for (const auto& entry : Engine::Json::GetArray(json, "AllNodes")) {
        if (!entry.is_string()) {
            Engine::Log::Error("[SkillTreeDefinition] AllNodes entry is not an asset name; left empty.");
            definition.AllNodes.push_back(nullptr);
            continue;
        }
        definition.AllNodes.push_back(
            SkillTreeNodeData::LoadReference(entry.get<std::string>(), "SkillTreeDefinition"));
    }
    return definition;
}

const SkillTreeNodeData* SkillTreeDefinition::GetNode(std::string_view nodeId) const {
    if (!_lookup) BuildLookup();
    auto it = _lookup->find(std::string(nodeId));
    return it == _lookup->end() ? nullptr : it->second;
}

const SkillTreeNodeData* SkillTreeDefinition::GetSpineNode(MissionTier tier) const {
    for (const auto& node : AllNodes) {
        if (node && node->Branch == SkillBranch::Spine && node->Tier == tier) return node;
    }
    return nullptr;
}

void SkillTreeDefinition::BuildLookup() const {
    // Creates the map even when there are no nodes, so GetNode can dereference it right after this
    // call.
    _lookup.emplace();
    _lookup->reserve(AllNodes.size());
    for (const auto& node : AllNodes) {
        if (!node || node->NodeId.empty()) continue;
        // emplace leaves an existing key untouched, which is what lets the earlier node win.
        if (!_lookup->emplace(node->NodeId, node).second) {
            Engine::Log::Warning("[SkillTreeDefinition] Duplicate nodeId '" + node->NodeId +
                                 "' \u2014 skipping second entry.");
        }
    }
}

}  // namespace Orvanta::Core
