#pragma once
// SkillTreeView: the skill-tree screen — every node view under `_nodesLayer`, drawn in the state
// the skill-tree service gives it, the taps that open the node sheet, and a full redraw whenever
// a node is unlocked or the gold balance changes (and when the developer cheats ask).
//
// The node whose sheet is open keeps its Selected look through redraws while it is still locked;
// once bought it is drawn Active like the others. Views are collected on enable (inactive ones
// too, in hierarchy order) and forgotten on disable, so a tree edited in between is seen anew.
// The services are reached through their Instance and skipped when absent: without the skill
// tree every node is Inactive and no tap opens the sheet.

#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Scripts/UI/SkillTreeNodeView.h"

namespace Orvanta::Core {
struct SkillTreeNodeData;
}

namespace Orvanta::UI {

class SkillTreeBottomSheet;

class SkillTreeView : public Engine::Component {
public:
    using NodeState = SkillTreeNodeView::NodeState;

    // Editor-set fields.
    Engine::Ref<Engine::GameObject> _nodesLayer;  // every node view lies under it
    Engine::Ref<SkillTreeBottomSheet> _bottomSheet;

    // State of a node: Inactive without a node or a skill tree; Active once unlocked; a deferred
    // node ComingSoon once its prerequisites are met; otherwise Available once they are met.
    static NodeState ComputeState(const Core::SkillTreeNodeData* node);
    // Whether an open sheet draws the node Selected: a node that is not unlocked yet.
    static bool UsesSelectedVisual(const Core::SkillTreeNodeData* node);

    void RefreshAll();
    void DismissBottomSheet(bool animated);
    void OnBottomSheetClosed() { DismissBottomSheet(true); }

    const std::vector<Engine::Ref<SkillTreeNodeView>>& NodeViews() const { return _nodeViews; }
    SkillTreeNodeView* OpenSheetNode() const { return _openSheetNode.Get(); }
    // The view showing the node with this identifier; null when there is none.
    SkillTreeNodeView* FindNodeView(std::string_view nodeId) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleNodeTapped(SkillTreeNodeView* view);
    void HandleNodeUnlocked(const Core::SkillTreeNodeData& node);
    void HandleBalanceChanged(int balance);
    void RefreshAfterProgressChange();

    std::vector<Engine::Ref<SkillTreeNodeView>> _nodeViews;
    bool _collected = false;
    Engine::Ref<SkillTreeNodeView> _openSheetNode;
    Engine::Subscription _nodeUnlocked;
    Engine::Subscription _balanceChanged;
};

}  // namespace Orvanta::UI
