/*
 * Drives the skill tree screen by taps and checks the outcome against the skill tree service. The
 * visit opens the tab, then runs one loop that scrolls to a node, taps it, waits for its sheet,
 * taps unlock and closes the sheet. Slides are followed by bounded waits, since a tap aimed at a
 * moving panel could miss. Screen objects are held in engine references and tested again after
 * waits, because they may go away while the routine is suspended.
 */
#include "App/Pilot/SkillTreeVisit.h"

#include <algorithm>

#include "App/Pictures/ScreenshotRecorder.h"
#include "App/Pilot/MenuPilot.h"
#include "App/Pilot/MenuTabsPilot.h"
#include "App/Pilot/PlayerTouch.h"
#include "App/Scenes/ScreenControls.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Transform.h"
#include "Engine/Text/Format.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/ScrollRect.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/Core/SkillTreeNodeData.h"
#include "Scripts/Core/SkillTreeService.h"
#include "Scripts/UI/SkillTreeBottomSheet.h"
#include "Scripts/UI/SkillTreeView.h"
#include "Scripts/UI/TabContentSlider.h"

namespace Orvanta::App::SkillTreeVisit {

namespace {

using NodeState = UI::SkillTreeNodeView::NodeState;

constexpr float SettleSeconds = 4.0f;  // a slide lasts well under a second
constexpr float MenuWaitSeconds = 10.0f;

// Until the tab bar's panels stand still (at most the limit).
Engine::WaitUntil TabsAtRest() {
    return Engine::WaitUntil(
        [] {
            const auto* slider = Engine::FindFirstObjectByType<UI::TabContentSlider>();
            return !slider || !slider->IsSliding();
        },
        SettleSeconds, Engine::WaitTimeoutMode::InGameTime);
}

// Shows a tab of the main menu by tapping its item on the tab bar.
Engine::Routine ShowTab(const Engine::GameObject* panel, const char* name) {
    co_await MenuPilot::WaitUntilMenuIdle(MenuWaitSeconds);
    bool pressed = false;
    // Without a panel or an item the button passed on is null; a press that does not happen is
    // only logged here, so the caller has to check that the tab opened.
    const Engine::GameObject* item = panel ? MenuTabsPilot::TabItemOf(*panel) : nullptr;
    co_await MenuPilot::PressButton(item ? item->GetComponent<Engine::Button>() : nullptr, pressed);
    if (!pressed)
        Engine::Log::Warning(std::string("[HeadlessDriver] The main menu's tab '") + name + "' is not on screen.");
    co_await TabsAtRest();
    co_await MenuPilot::WaitUntilMenuIdle(MenuWaitSeconds);
}

// The sheet is captured as an engine reference, so the wait ends at once if the sheet is destroyed
// meanwhile or was null from the start.
Engine::WaitUntil SheetAtRest(UI::SkillTreeBottomSheet* sheet) {
    Engine::Ref<UI::SkillTreeBottomSheet> ref = sheet;
    return Engine::WaitUntil([ref] { return !ref || !ref->IsSliding(); }, SettleSeconds,
                             Engine::WaitTimeoutMode::InGameTime);
}

// The tests run in order and the first that holds gives the reason; gold is blamed only after
// ownership, sale and prerequisites are ruled out. With no profile the wallet reads 0, so a node
// at 500 gives "it costs 500 gold and the wallet holds 0".
std::string WhyNotForSale(const Core::SkillTreeNodeData& node) {
    const auto* tree = Core::SkillTreeService::Instance();
    const auto* profile = Core::PlayerProfileService::Instance();
    if (!tree) return "there is no skill tree";
    if (tree->IsUnlocked(&node)) return "it is owned already";
    if (tree->IsDeferred(&node)) return "it is not sold yet (coming soon)";
    if (!tree->ArePrerequisitesMet(&node)) return "the nodes it needs are not owned yet";
    return Engine::FormatInvariant("it costs {0} gold and the wallet holds {1}", node.GoldCost,
                                   profile ? profile->Balance() : 0);
}

void CannotBuy(const Core::SkillTreeNodeData& node) {
    Engine::Log::Warning("[HeadlessDriver] --buy: the skill node '" + node.NodeId + "' (" + node.DisplayName +
                         ") cannot be bought yet: " + WhyNotForSale(node) + ".");
}

}  // namespace

std::string UnknownNodeError(const std::vector<std::string>& nodeIds) {
    const auto* tree = Core::SkillTreeService::Instance();
    // Stops at the first id that is unknown. Without a service even the first id is reported,
    // while an empty list yields an empty string.
    for (const std::string& id : nodeIds)
        if (!tree || !tree->GetNode(id)) return "--buy: the skill tree has no node '" + id + "'";
    return {};
}

Engine::Routine Visit(std::vector<std::string> nodeIds, ScreenshotRecorder* recorder,
                      std::vector<std::string>* bought) {
    const Engine::Ref<ScreenControls> controls = ScreenControls::Find();
    Engine::Ref<UI::SkillTreeView> tree = controls ? controls->skillTree.Get() : nullptr;
    if (!tree) {
        Engine::Log::Warning("[HeadlessDriver] The Game scene has no skill tree screen; nothing bought.");
        co_return;
    }
    co_await ShowTab(MenuTabsPilot::SkillTreePanel(), "SkillTreeTab");
    // The tab change spans several waits and may fail with no more than a log line, so both the
    // reference and the visibility are tested again.
    if (!tree || !tree->gameObject().activeInHierarchy()) {
        Engine::Log::Warning("[HeadlessDriver] The skill tree's tab did not open; nothing bought.");
        co_return;
    }
    co_await Engine::NextFrame();  // laid out, and the lines built
    Engine::Ref<Engine::ScrollRect> scroll = controls ? controls->skillTreeScroll.Get() : nullptr;
    Engine::Ref<UI::SkillTreeBottomSheet> sheet = controls->nodeSheet.Get();
    const auto unlockButton = [&]() -> Engine::Button* { return controls ? controls->unlockNode.Get() : nullptr; };
    const auto closeButton = [&]() -> Engine::Button* { return controls ? controls->closeSheet.Get() : nullptr; };

    if (recorder) co_await recorder->Capture("skill-tree");
    bool sheetPictured = false;
    // Runs one pass more than there are ids: with two ids, passes 0 and 1 buy and pass 2 only
    // takes the sheet's picture. Without a recorder, or once a sheet was pictured during a
    // purchase, that last pass ends the loop.
    for (size_t i = 0; i <= nodeIds.size(); ++i) {
        // After the nodes to buy, a sheet not pictured yet shows the first node a player can open.
        const bool pictureOnly = i == nodeIds.size();
        if (pictureOnly && (!recorder || sheetPictured)) break;
        UI::SkillTreeNodeView* view = nullptr;
        if (pictureOnly) {
            // The first node a player can open; with every node owned, the first owned one.
            for (const NodeState wanted : {NodeState::Available, NodeState::Active}) {
                for (const auto& v : tree->NodeViews())
                    if (v && v->CurrentState() == wanted) {
                        view = v.Get();
                        break;
                    }
                if (view) break;
            }
            if (!view) break;
        } else {
            view = tree->FindNodeView(nodeIds[i]);
        }
        const Core::SkillTreeNodeData* node = view ? view->NodeData() : nullptr;
        if (!node) {
            Engine::Log::Warning("[HeadlessDriver] --buy: the skill tree screen shows no node '" + nodeIds[i] + "'.");
            continue;
        }
        // Nodes in these two states are turned away before any tap. The picture pass is exempt, as
        // it may have settled on an Active node; other states go on and are judged by the unlock
        // button.
        if (!pictureOnly &&
            (view->CurrentState() == NodeState::Inactive || view->CurrentState() == NodeState::Active)) {
            CannotBuy(*node);
            continue;
        }
        // In the middle of the view, as a swipe would leave it.
        if (scroll) scroll->ScrollIntoView(*view->rectTransform(), Engine::ScrollAlignment::Center);
        co_await Engine::NextFrame();
        co_await PlayerTouch::Tap(view->gameObject());
        co_await SheetAtRest(sheet.Get());
        if (recorder && !sheetPictured && sheet && sheet->Node()) {
            sheetPictured = true;
            co_await recorder->Capture("skill-sheet");
        }
        Engine::Button* unlock = unlockButton();
        if (!pictureOnly && unlock && unlock->IsInteractable() && unlock->gameObject().activeInHierarchy()) {
            co_await PlayerTouch::Tap(unlock->gameObject());
            co_await SheetAtRest(sheet.Get());
            const auto* service = Core::SkillTreeService::Instance();
            // Success is read from the service, not from the tap: an id reaches `bought` only when
            // the node is unlocked afterwards.
            if (service && service->IsUnlocked(node)) {
                if (bought) bought->push_back(node->NodeId);
                Engine::Log::Info("[HeadlessDriver] --buy: bought the skill node '" + node->NodeId + "'.");
            } else {
                CannotBuy(*node);
            }
        } else if (!pictureOnly) {
            CannotBuy(*node);
        }
        // A sheet that still holds a node is taken as open, and is closed so that the next pass
        // starts from the bare tree.
        if (sheet && sheet->Node()) {
            if (Engine::Button* close = closeButton()) co_await PlayerTouch::Tap(close->gameObject());
            co_await SheetAtRest(sheet.Get());
        }
    }
    co_await ShowTab(MenuTabsPilot::PlayPanel(), "PlayTab");  // the menu as the run starts from it
}

}  // namespace Orvanta::App::SkillTreeVisit
