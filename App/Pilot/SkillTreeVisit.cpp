#include "App/Pilot/SkillTreeVisit.h"

#include <algorithm>

#include "App/Pictures/ScreenshotRecorder.h"
#include "App/Pilot/MenuPilot.h"
#include "App/Scenes/SkillTreeScreen.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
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

constexpr int SettleFrameLimit = 240;  // a slide lasts well under a second
constexpr float MenuWaitSeconds = 10.0f;
constexpr const char* SkillTreeTabName = "SkillTreeTab";
constexpr const char* PlayTabName = "PlayTab";

// Frames until the tab bar's panels stand still (at most the limit).
Engine::WaitUntil TabsAtRest() {
    const int until = Engine::Time::frameCount() + SettleFrameLimit;
    return Engine::WaitUntil([until] {
        const auto* slider = Engine::FindFirstObjectByType<UI::TabContentSlider>();
        return !slider || !slider->IsSliding() || Engine::Time::frameCount() >= until;
    });
}

// Shows a tab of the main menu by tapping its item on the tab bar.
Engine::Routine ShowTab(const char* name) {
    co_await MenuPilot::WaitUntilMenuIdle(MenuWaitSeconds);
    bool pressed = false;
    co_await MenuPilot::PressButton(name, pressed);
    if (!pressed)
        Engine::Log::Warning(std::string("[HeadlessDriver] The main menu's tab '") + name + "' is not on screen.");
    co_await TabsAtRest();
    co_await MenuPilot::WaitUntilMenuIdle(MenuWaitSeconds);
}

Engine::WaitUntil SheetAtRest(UI::SkillTreeBottomSheet* sheet) {
    const int until = Engine::Time::frameCount() + SettleFrameLimit;
    Engine::Ref<UI::SkillTreeBottomSheet> ref = sheet;
    return Engine::WaitUntil([ref, until] { return !ref || !ref->IsSliding() || Engine::Time::frameCount() >= until; });
}

// Scrolls the tree so that the node stands in the middle of the view, as a swipe would leave it.
void BringIntoView(Engine::ScrollRect& scroll, const Engine::GameObject& node) {
    const Engine::RectTransform* content = scroll.content ? scroll.content->rectTransform() : nullptr;
    const Engine::RectTransform* view = scroll.gameObject().rectTransform();
    if (!content || !view || !node.rectTransform()) return;
    const float scrollable = content->rect().height - view->rect().height;
    if (scrollable <= 0.0f) return;
    const glm::vec3 inContent = content->InverseTransformPoint(node.transform().position());
    const float fromTop = content->rect().yMax() - inContent.y;
    const float offset = std::clamp(fromTop - view->rect().height * 0.5f, 0.0f, scrollable);
    scroll.StopMovement();
    scroll.SetNormalizedPosition({0.5f, 1.0f - offset / scrollable});
}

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
    for (const std::string& id : nodeIds)
        if (!tree || !tree->GetNode(id)) return "--buy: the skill tree has no node '" + id + "'";
    return {};
}

Engine::Routine Visit(std::vector<std::string> nodeIds, ScreenshotRecorder* recorder,
                      std::vector<std::string>* bought) {
    Engine::Ref<UI::SkillTreeView> tree =
        Engine::FindFirstObjectByType<UI::SkillTreeView>(Engine::FindObjectsInactive::Include);
    if (!tree) {
        Engine::Log::Warning("[HeadlessDriver] The Game scene has no skill tree screen; nothing bought.");
        co_return;
    }
    co_await ShowTab(SkillTreeTabName);
    if (!tree || !tree->gameObject().activeInHierarchy()) {
        Engine::Log::Warning("[HeadlessDriver] The skill tree's tab did not open; nothing bought.");
        co_return;
    }
    co_await Engine::NextFrame();  // laid out, and the lines built
    const std::vector<Engine::ScrollRect*> scrolls = tree->GetComponentsInChildren<Engine::ScrollRect>(true);
    Engine::Ref<Engine::ScrollRect> scroll = scrolls.empty() ? nullptr : scrolls.front();
    Engine::Ref<UI::SkillTreeBottomSheet> sheet = tree->_bottomSheet;

    const auto unlockButton = [&]() -> Engine::Button* {
        if (!sheet) return nullptr;
        Engine::Transform* found =
            sheet->transform().Find(std::string("SheetPanel/UnlockableGroup/") + SkillTreeScreen::UnlockButtonName);
        return found ? found->gameObject().GetComponent<Engine::Button>() : nullptr;
    };
    const auto closeButton = [&]() -> Engine::Button* {
        if (!sheet) return nullptr;
        Engine::Transform* found =
            sheet->transform().Find(std::string("SheetPanel/") + SkillTreeScreen::CloseButtonName);
        return found ? found->gameObject().GetComponent<Engine::Button>() : nullptr;
    };

    if (recorder) {
        recorder->Capture("SkillTree");
        co_await Engine::NextFrame();
    }
    bool sheetPictured = false;
    for (size_t i = 0; i <= nodeIds.size(); ++i) {
        // After the nodes to buy, a sheet not pictured yet shows the first node a player can open.
        const bool pictureOnly = i == nodeIds.size();
        if (pictureOnly && (!recorder || sheetPictured)) break;
        UI::SkillTreeNodeView* view = nullptr;
        if (pictureOnly) {
            for (const auto& v : tree->NodeViews())
                if (v && v->CurrentState() == NodeState::Available) {
                    view = v.Get();
                    break;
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
        if (view->CurrentState() == NodeState::Inactive || view->CurrentState() == NodeState::Active) {
            CannotBuy(*node);
            continue;
        }
        if (scroll) BringIntoView(*scroll, view->gameObject());
        co_await Engine::NextFrame();
        co_await MenuPilot::Tap(view->gameObject());
        co_await SheetAtRest(sheet.Get());
        if (recorder && !sheetPictured && sheet && sheet->Node()) {
            recorder->Capture("SkillNodeSheet");
            sheetPictured = true;
            co_await Engine::NextFrame();
        }
        Engine::Button* unlock = unlockButton();
        if (!pictureOnly && unlock && unlock->IsInteractable() && unlock->gameObject().activeInHierarchy()) {
            co_await MenuPilot::Tap(unlock->gameObject());
            co_await SheetAtRest(sheet.Get());
            const auto* service = Core::SkillTreeService::Instance();
            if (service && service->IsUnlocked(node)) {
                if (bought) bought->push_back(node->NodeId);
                Engine::Log::Info("[HeadlessDriver] --buy: bought the skill node '" + node->NodeId + "'.");
            } else {
                CannotBuy(*node);
            }
        } else if (!pictureOnly) {
            CannotBuy(*node);
        }
        if (sheet && sheet->Node()) {
            if (Engine::Button* close = closeButton()) co_await MenuPilot::Tap(close->gameObject());
            co_await SheetAtRest(sheet.Get());
        }
    }
    co_await ShowTab(PlayTabName);  // the menu as the run starts from it
}

}  // namespace Orvanta::App::SkillTreeVisit
