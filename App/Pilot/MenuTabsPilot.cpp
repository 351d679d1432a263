#include "App/Pilot/MenuTabsPilot.h"

#include <algorithm>

#include "App/Scenes/MenuTabs.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Subscription.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/ScrollRect.h"
#include "Scripts/Core/DailyJobService.h"
#include "Scripts/UI/DisclaimerController.h"
#include "Scripts/UI/MainMenuTransition.h"
#include "Scripts/UI/MissionsTabController.h"
#include "Scripts/UI/StatsTabController.h"
#include "Scripts/UI/TabBarController.h"
#include "Scripts/UI/TabContentSlider.h"
#include "Scripts/UI/TabItem.h"

namespace Orvanta::App::MenuTabsPilot {

namespace {

constexpr int PilotFinger = 0;

glm::vec2 ScreenCentre(const Engine::GameObject& target) {
    const auto corners = target.rectTransform()->GetWorldCorners();
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

Engine::Routine Tap(const Engine::GameObject& target) {
    Engine::Canvas::ForceUpdateCanvases();
    const glm::vec2 at = ScreenCentre(target);
    Engine::ScriptedInput::TouchDown(PilotFinger, at);
    co_await Engine::NextFrame();
    Engine::ScriptedInput::TouchUp(PilotFinger, at);
    co_await Engine::NextFrame();
    co_await Engine::NextFrame();  // what the release set off shows from the frame after it
}

Engine::WaitUntil WaitAtMost(float seconds, std::function<bool()> done) {
    const double until = Engine::Time::realtimeSinceStartupAsDouble() + seconds;
    return Engine::WaitUntil(
        [done = std::move(done), until] { return done() || Engine::Time::realtimeSinceStartupAsDouble() >= until; });
}

// The menu at rest and taking touches: no screen transition, no card-height change.
bool MenuIdle() {
    const auto* transition = Engine::FindFirstObjectByType<UI::MainMenuTransition>();
    return !transition || (!transition->IsTransitionRunning() && !transition->IsCardHeightChanging() &&
                           Engine::CanvasGroup::InteractableFor(transition->gameObject()));
}

bool PanelShown(const Engine::GameObject& panel) {
    const auto [bar, index] = FindTabOf(panel);
    const UI::TabContentSlider* slider = bar ? bar->contentSlider.Get() : nullptr;
    return slider && !slider->IsSliding() && slider->Current() == index && panel.activeInHierarchy() && MenuIdle();
}

// Moves the list so that the card stands wholly inside its viewport, as a swipe would.
void ScrollIntoView(const Engine::GameObject& card) {
    auto* scroll = card.transform().parent() ? card.GetComponentInParent<Engine::ScrollRect>() : nullptr;
    if (!scroll || !scroll->content) return;
    Engine::Canvas::ForceUpdateCanvases();
    const Engine::GameObject& viewport = scroll->viewport ? *scroll->viewport : scroll->gameObject();
    const auto view = viewport.rectTransform()->GetWorldCorners();
    const auto item = card.rectTransform()->GetWorldCorners();
    const auto content = scroll->content->rectTransform()->GetWorldCorners();
    const float viewHeight = view[1].y - view[0].y;
    const float overflow = (content[1].y - content[0].y) - viewHeight;
    if (overflow <= 0.0f) return;
    // In the content's own terms: how far its top stands above the viewport's, and how far the
    // card's top lies below the content's.
    const float scrolled = content[1].y - view[1].y;
    const float below = content[1].y - item[1].y;
    const float cardHeight = item[1].y - item[0].y;
    float wanted = scrolled;
    if (below < scrolled)
        wanted = below;
    else if (below + cardHeight > scrolled + viewHeight)
        wanted = below + cardHeight - viewHeight;
    scroll->SetVerticalNormalizedPosition(1.0f - std::clamp(wanted, 0.0f, overflow) / overflow);
    Engine::Canvas::ForceUpdateCanvases();
}

}  // namespace

const Engine::GameObject* MissionsPanel() {
    auto* tab = Engine::FindFirstObjectByType<UI::MissionsTabController>(Engine::FindObjectsInactive::Include);
    return tab ? &tab->gameObject() : nullptr;
}

const Engine::GameObject* StatsPanel() {
    auto* tab = Engine::FindFirstObjectByType<UI::StatsTabController>(Engine::FindObjectsInactive::Include);
    return tab ? &tab->gameObject() : nullptr;
}

namespace {

const UI::DisclaimerController* DisclaimerUp() {
    const auto* disclaimer = Engine::FindFirstObjectByType<UI::DisclaimerController>();
    const bool up = disclaimer && disclaimer->disclaimerOverlay && disclaimer->disclaimerOverlay->activeInHierarchy();
    return up ? disclaimer : nullptr;
}

}  // namespace

Engine::Routine ReadDisclaimer(bool& shown) {
    const UI::DisclaimerController* disclaimer = DisclaimerUp();
    shown = disclaimer != nullptr;
    if (shown) co_await Engine::WaitForSecondsRealtime(disclaimer->fadeInDuration);  // read once it has faded in
}

Engine::Routine ConfirmDisclaimer(float seconds) {
    if (!DisclaimerUp()) co_return;
    const Engine::GameObject* confirm = nullptr;
    for (Engine::Button* button : Engine::FindObjectsByType<Engine::Button>())
        if (button->name() == DisclaimerConfirmName) confirm = &button->gameObject();
    if (!confirm) {
        Engine::Log::Error("[HeadlessDriver] The disclaimer has no confirm button.");
        co_return;
    }
    co_await Tap(*confirm);
    co_await WaitAtMost(seconds, [] { return DisclaimerUp() == nullptr; });
    if (DisclaimerUp())
        Engine::Log::Error("[HeadlessDriver] The disclaimer did not go away after its confirm button was tapped.");
}

Engine::Routine ShowTab(const Engine::GameObject& panel, float seconds, bool& shown) {
    shown = false;
    const auto [bar, index] = FindTabOf(panel);
    if (!bar || index < 0 || static_cast<size_t>(index) >= bar->tabItems.size() || !bar->tabItems[index]) co_return;
    if (!PanelShown(panel)) {
        co_await WaitAtMost(seconds, [] { return MenuIdle(); });
        co_await Tap(bar->tabItems[index]->gameObject());
    }
    co_await WaitAtMost(seconds, [&panel] { return PanelShown(panel); });
    shown = PanelShown(panel);
}

Engine::Routine ShowDefaultTab(float seconds) {
    auto* bar = Engine::FindFirstObjectByType<UI::TabBarController>();
    const UI::TabContentSlider* slider = bar ? bar->contentSlider.Get() : nullptr;
    if (!slider || bar->defaultTab < 0 || static_cast<size_t>(bar->defaultTab) >= slider->panels.size()) co_return;
    const Engine::GameObject* panel = slider->panels[bar->defaultTab].Get();
    if (!panel) co_return;
    bool shown = false;
    co_await ShowTab(*panel, seconds, shown);
}

Engine::Routine ClaimFinishedJobs(float seconds, int& gold) {
    gold = 0;
    auto* service = Core::DailyJobService::Instance();
    auto* tab = Engine::FindFirstObjectByType<UI::MissionsTabController>();
    if (!service || !tab) co_return;
    int claims = 0;
    Engine::Subscription claimed = service->OnJobClaimed.Subscribe(tab, [&gold, &claims](std::string, int paid) {
        gold += paid;
        ++claims;
    });
    for (;;) {
        const Engine::GameObject* claim = nullptr;
        for (const auto& card : tab->ActiveCards())
            if (card && card->_claimBtn && card->_claimBtn->activeInHierarchy()) {
                ScrollIntoView(card->gameObject());
                claim = card->_claimBtn.Get();
                break;
            }
        if (!claim) break;
        const int before = claims;
        co_await Tap(*claim);
        co_await WaitAtMost(seconds, [&claims, before] { return claims > before; });
        if (claims == before) {
            Engine::Log::Error("[HeadlessDriver] A tap on a job's claim button claimed nothing.");
            break;
        }
        tab = Engine::FindFirstObjectByType<UI::MissionsTabController>();
        if (!tab) break;
    }
}

}  // namespace Orvanta::App::MenuTabsPilot
