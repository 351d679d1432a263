/*
 * Turns the services' progress into node states and keeps at most one node's sheet open. Enabling
 * collects the views, subscribes to the services and then redraws; disabling undoes all of it.
 * Taps and dismissals share `_openSheetNode`, which also tells RefreshAll which view to leave
 * alone. Service events redraw the nodes first and then the open sheet.
 */
#include "Scripts/UI/SkillTreeView.h"

#include "Engine/Core/Log.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/Core/SkillTreeNodeData.h"
#include "Scripts/Core/SkillTreeService.h"
#include "Scripts/UI/SkillTreeBottomSheet.h"

namespace Orvanta::UI {

// Ownership is tested first, so an unlocked node stays Active whatever its prerequisites or
// deferral say.
SkillTreeView::NodeState SkillTreeView::ComputeState(const Core::SkillTreeNodeData* node) {
    const Core::SkillTreeService* tree = Core::SkillTreeService::Instance();
    if (!node || !tree) return NodeState::Inactive;
    if (tree->IsUnlocked(node)) return NodeState::Active;
    const bool met = tree->ArePrerequisitesMet(node);
    if (tree->IsDeferred(node)) return met ? NodeState::ComingSoon : NodeState::Inactive;
    return met ? NodeState::Available : NodeState::Inactive;
}

bool SkillTreeView::UsesSelectedVisual(const Core::SkillTreeNodeData* node) {
    const Core::SkillTreeService* tree = Core::SkillTreeService::Instance();
    return node && tree && !tree->IsUnlocked(node);
}

void SkillTreeView::OnEnable() {
    if (!_nodesLayer) {
        Engine::Log::Error("[SkillTreeView] _nodesLayer is not assigned.");
        return;
    }
    // The flag keeps the tap handler from being added twice to the same view; OnDisable clears it
    // together with the list.
    if (!_collected) {
        _nodeViews.clear();
        for (SkillTreeNodeView* view : _nodesLayer->GetComponentsInChildren<SkillTreeNodeView>(true)) {
            view->OnTapped.Add(this, &SkillTreeView::HandleNodeTapped);
            _nodeViews.emplace_back(view);
        }
        _collected = true;
    }
    if (auto* tree = Core::SkillTreeService::Instance())
        _nodeUnlocked = tree->OnNodeUnlocked.Subscribe(this, &SkillTreeView::HandleNodeUnlocked);
    if (auto* profile = Core::PlayerProfileService::Instance())
        _balanceChanged = profile->OnBalanceChanged.Subscribe(this, &SkillTreeView::HandleBalanceChanged);
    // Redraws even when nothing has been announced, since progress may have changed while the
    // screen was disabled and unsubscribed.
    RefreshAll();
}

void SkillTreeView::OnDisable() {
    _nodeUnlocked.Reset();
    _balanceChanged.Reset();
    // The handlers must come off before the list is cleared, as the list is the only way back to
    // these views.
    for (const auto& view : _nodeViews)
        if (view) view->OnTapped.Remove(this, &SkillTreeView::HandleNodeTapped);
    _nodeViews.clear();
    _collected = false;
    // Closes without a slide. The open view is held by its own reference, so it still gets its
    // computed look back although the list is empty by now.
    DismissBottomSheet(false);
}

void SkillTreeView::RefreshAll() {
    if (!_collected) return;
    SkillTreeNodeView* open = _openSheetNode.Get();
    for (const auto& ref : _nodeViews) {
        SkillTreeNodeView* view = ref.Get();
        if (!view) continue;
        // Once the open node is bought the second test fails, and it is redrawn like the others.
        if (view == open && UsesSelectedVisual(view->NodeData())) continue;  // keeps its Selected look
        view->Bind(ComputeState(view->NodeData()));
    }
}

SkillTreeNodeView* SkillTreeView::FindNodeView(std::string_view nodeId) const {
    // Views that are gone or have no asset are skipped; if two share an identifier, the first in
    // hierarchy order wins.
    for (const auto& ref : _nodeViews)
        if (SkillTreeNodeView* view = ref.Get(); view && view->NodeData() && view->NodeData()->NodeId == nodeId)
            return view;
    return nullptr;
}

void SkillTreeView::HandleNodeTapped(SkillTreeNodeView* view) {
    if (!view) return;
    // A second tap on the open node closes its sheet.
    if (view == _openSheetNode.Get()) {
        DismissBottomSheet(true);
        return;
    }
    // Comes before the assignment below, because dismissing restores the previous node and clears
    // `_openSheetNode`. It skips the slide, since Show starts its own right after.
    DismissBottomSheet(false);
    _openSheetNode = view;
    if (UsesSelectedVisual(view->NodeData())) view->Bind(NodeState::Selected);
    if (_bottomSheet) _bottomSheet->Show(view->NodeData(), Core::SkillTreeService::Instance(), view->IconSprite());
}

void SkillTreeView::DismissBottomSheet(bool animated) {
    if (SkillTreeNodeView* open = _openSheetNode.Get()) {
        // The state is computed afresh, not restored from before the tap, because the node may
        // have been bought while its sheet was open.
        open->Bind(ComputeState(open->NodeData()));
        _openSheetNode = nullptr;
    }
    if (_bottomSheet) _bottomSheet->Hide(animated);
}

void SkillTreeView::HandleNodeUnlocked(const Core::SkillTreeNodeData&) { RefreshAfterProgressChange(); }

void SkillTreeView::HandleBalanceChanged(int) { RefreshAfterProgressChange(); }

void SkillTreeView::RefreshAfterProgressChange() {
    RefreshAll();
    if (_bottomSheet) _bottomSheet->RefreshIfShowing();
}

}  // namespace Orvanta::UI
