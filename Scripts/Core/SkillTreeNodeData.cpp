/*
 * Builds skill nodes from JSON and follows their prerequisite names to further node assets.
 * FromJson reads the plain fields and hands the two prerequisite lists to ReadReferences, which
 * calls LoadReference for each name; loading a node that is not built yet leads back to FromJson,
 * so chains are built depth first. The list behind NodesBeingLoaded is shared by these nested
 * calls and lets LoadReference stop a cycle.
 */
#include "Scripts/Core/SkillTreeNodeData.h"

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/IO/Json.h"
#include "Engine/IO/Resources.h"
#include "Scripts/Core/AssetFields.h"

namespace Orvanta::Core {

namespace {

using Engine::Json;

// Names of the node assets being built right now, outermost first. A prerequisite that is
// already on this list would load itself again without end.
std::vector<std::string>& NodesBeingLoaded() {
    static std::vector<std::string> names;
    return names;
}

std::vector<const SkillTreeNodeData*> ReadReferences(const Engine::OrderedJson& json, std::string_view key,
                                                     std::string_view referrer) {
    std::vector<const SkillTreeNodeData*> nodes;
    for (const auto& entry : Json::GetArray(json, key)) {
        if (!entry.is_string()) {
            Engine::Log::Error("[SkillTreeNodeData] " + std::string(referrer) + ": an entry of " + std::string(key) +
                               " is not an asset name; left empty.");
            // The null also keeps the list from looking empty. If all entries of
            // AnyOfPrerequisites fail, SkillTreeService still sees a list with no unlocked option
            // and keeps the node locked; dropping the entries would lift that requirement.
            nodes.push_back(nullptr);
            continue;
        }
        nodes.push_back(SkillTreeNodeData::LoadReference(entry.get<std::string>(), referrer));
    }
    return nodes;
}

}  // namespace

SkillTreeNodeData SkillTreeNodeData::FromJson(const Engine::OrderedJson& json) {
    SkillTreeNodeData node;
    node.NodeId = Json::Get(json, "NodeId", node.NodeId);
    // Needs NodeId, which is why that field is read first: the label tells which node an error
    // line of the later reads is about.
    const std::string label = "SkillTreeNodeData '" + node.NodeId + "'";
    node.DisplayName = Json::Get(json, "DisplayName", node.DisplayName);
    node.Description = Json::Get(json, "Description", node.Description);
    node.FlavorText = Json::Get(json, "FlavorText", node.FlavorText);
    node.Icon = Json::Get(json, "Icon", node.Icon);
    node.Branch = AssetFields::ReadEnum(json, "Branch", node.Branch, SkillBranchCount, &ToString, label);
    node.Tier = AssetFields::ReadEnum(json, "Tier", node.Tier, MissionTierCount, &ToString, label);
    node.Prerequisites = ReadReferences(json, "Prerequisites", label);
    node.AnyOfPrerequisites = ReadReferences(json, "AnyOfPrerequisites", label);
    node.RequiresSpineTier = Json::Get(json, "RequiresSpineTier", node.RequiresSpineTier);
    node.SpineTierOnly = Json::Get(json, "SpineTierOnly", node.SpineTierOnly);
    node.IsHiddenUntilUnlocked = Json::Get(json, "IsHiddenUntilUnlocked", node.IsHiddenUntilUnlocked);
    node.GoldCost = Json::Get(json, "GoldCost", node.GoldCost);
    node.EffectType =
        AssetFields::ReadEnum(json, "EffectType", node.EffectType, SkillEffectTypeCount, &ToString, label);
    node.EffectValue = Json::Get(json, "EffectValue", node.EffectValue);
    return node;
}

const SkillTreeNodeData* SkillTreeNodeData::LoadReference(std::string_view name, std::string_view referrer) {
    auto& loading = NodesBeingLoaded();
    // Looks through the whole chain, not just the direct referrer: while a load of A has led to B
    // and then C, the list holds A, B, C, so a reference from C to A is caught.
    if (std::find(loading.begin(), loading.end(), name) != loading.end()) {
        Engine::Log::Error("[SkillTreeNodeData] " + std::string(referrer) + ": node '" + std::string(name) +
                           "' is its own prerequisite (a cycle); left empty.");
        return nullptr;
    }
    // The name stays listed just while its load is open. Two nodes that share a prerequisite are
    // therefore not taken for a cycle, because the first load has been popped before the second
    // begins.
    loading.emplace_back(name);
    const SkillTreeNodeData* node = Engine::Resources::Load<SkillTreeNodeData>(name);
    loading.pop_back();
    if (!node) {
        Engine::Log::Error("[SkillTreeNodeData] " + std::string(referrer) + ": node asset '" + std::string(name) +
                           "' could not be loaded; left empty.");
    }
    return node;
}

}  // namespace Orvanta::Core
