/*
 * Moves the headless driver through the menu's tabs, the disclaimer and the claiming of finished
 * jobs, by tapping and then waiting for the menu's state to change. A tab is identified by its
 * panel: the panel's position in the content slider is also the index of its item in the tab bar.
 * Waits have a real-time limit, after which the state is checked again.
 */
#include "App/Pilot/MenuTabsPilot.h"

#include <algorithm>

#include "App/Pilot/MenuPilot.h"
#include "App/Pilot/PlayerTouch.h"
#include "App/Scenes/ScreenControls.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Subscription.h"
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

// The menu's tab bar and the index of the tab showing `panel` there; {null, -1} when it shows none.
std::pair<const UI::TabBarController*, int> TabOf(const Engine::GameObject& panel) {
    const ScreenControls* controls = ScreenControls::Find();
    const UI::TabBarController* bar = controls ? controls->tabBar.Get() : nullptr;
    const UI::TabContentSlider* slider = bar ? bar->contentSlider.Get() : nullptr;
    if (!slider) return {nullptr, -1};
    // Compares addresses, so only the very object in the slider's list matches, not one that looks
    // alike.
    for (size_t i = 0; i < slider->panels.size(); ++i)
        if (slider->panels[i].Get() == &panel) return {bar, static_cast<int>(i)};
    return {nullptr, -1};
}

// True only when the slider has come to rest on this panel and the menu is idle, so a panel still
// sliding in does not count as shown.
bool PanelShown(const Engine::GameObject& panel) {
    const auto [bar, index] = TabOf(panel);
    const UI::TabContentSlider* slider = bar ? bar->contentSlider.Get() : nullptr;
    return slider && !slider->IsSliding() && slider->Current() == index && panel.activeInHierarchy() &&
           MenuPilot::MenuIdle();
}

}  // namespace

// Like the three lookups after it, gives null when the scene has no ScreenControls or the
// reference is not set.
const Engine::GameObject* PlayPanel() {
    const ScreenControls* controls = ScreenControls::Find();
    return controls ? controls->playPanel.Get() : nullptr;
}

const Engine::GameObject* MissionsPanel() {
    const ScreenControls* controls = ScreenControls::Find();
    return controls ? controls->missionsPanel.Get() : nullptr;
}

const Engine::GameObject* SkillTreePanel() {
    const ScreenControls* controls = ScreenControls::Find();
    return controls ? controls->skillTreePanel.Get() : nullptr;
}

const Engine::GameObject* StatsPanel() {
    const ScreenControls* controls = ScreenControls::Find();
    return controls ? controls->statsPanel.Get() : nullptr;
}

const Engine::GameObject* TabItemOf(const Engine::GameObject& panel) {
    const auto [bar, index] = TabOf(panel);
    // The index comes from the slider's panels, so it is checked against the bar's own list, which
    // could be shorter or hold an empty entry.
    if (!bar || index < 0 || static_cast<size_t>(index) >= bar->tabItems.size() || !bar->tabItems[index])
        return nullptr;
    return &bar->tabItems[index]->gameObject();
}

namespace {

// Needs both the controller enabled and its overlay active; the controller alone does not mean
// that the disclaimer is on screen.
const UI::DisclaimerController* DisclaimerUp() {
    const ScreenControls* controls = ScreenControls::Find();
    const UI::DisclaimerController* disclaimer = controls ? controls->disclaimer.Get() : nullptr;
    const bool up = disclaimer && disclaimer->isActiveAndEnabled() && disclaimer->disclaimerOverlay &&
                    disclaimer->disclaimerOverlay->activeInHierarchy();
    return up ? disclaimer : nullptr;
}

}  // namespace

Engine::Routine ReadDisclaimer(bool& shown) {
    const UI::DisclaimerController* disclaimer = DisclaimerUp();
    // Set before the wait, so the caller's flag is already right while the fade runs.
    shown = disclaimer != nullptr;
    if (shown) co_await Engine::WaitForSecondsRealtime(disclaimer->fadeInDuration);  // read once it has faded in
}

Engine::Routine ConfirmDisclaimer(float seconds) {
    // No disclaimer is a normal case and ends quietly; one without a usable confirm button is
    // logged as an error.
    if (!DisclaimerUp()) co_return;
    const ScreenControls* controls = ScreenControls::Find();
    const Engine::Button* confirm = controls ? controls->disclaimerConfirm.Get() : nullptr;
    if (!confirm || !confirm->gameObject().activeInHierarchy()) {
        Engine::Log::Error("[HeadlessDriver] The disclaimer has no confirm button.");
        co_return;
    }
    co_await PlayerTouch::Tap(confirm->gameObject());
    // The tap only starts the dismissal, so success is judged by the overlay going away within
    // `seconds`.
    co_await Engine::WaitUntil([] { return DisclaimerUp() == nullptr; }, seconds, Engine::WaitTimeoutMode::Realtime);
    if (DisclaimerUp())
        Engine::Log::Error("[HeadlessDriver] The disclaimer did not go away after its confirm button was tapped.");
}

Engine::Routine ShowTab(const Engine::GameObject& panel, float seconds, bool& shown) {
    shown = false;
    const Engine::GameObject* item = TabItemOf(panel);
    if (!item) co_return;
    // A panel already on show is not tapped again. Otherwise the menu has to settle first, so that
    // the tap does not fall into a running transition.
    if (!PanelShown(panel)) {
        co_await Engine::WaitUntil(MenuPilot::MenuIdle, seconds, Engine::WaitTimeoutMode::Realtime);
        co_await PlayerTouch::Tap(*item);
    }
    // `panel` is held by reference across the waits, so it has to outlive the routine. The idle
    // wait and this one each get the full `seconds`.
    co_await Engine::WaitUntil([&panel] { return PanelShown(panel); }, seconds, Engine::WaitTimeoutMode::Realtime);
    shown = PanelShown(panel);
}

Engine::Routine ShowDefaultTab(float seconds) {
    const ScreenControls* controls = ScreenControls::Find();
    const UI::TabBarController* bar = controls ? controls->tabBar.Get() : nullptr;
    const UI::TabContentSlider* slider =
        bar && bar->gameObject().activeInHierarchy() ? bar->contentSlider.Get() : nullptr;
    // Does nothing when the tab bar is hidden or the default index lies outside the slider's
    // panels.
    if (!slider || bar->defaultTab < 0 || static_cast<size_t>(bar->defaultTab) >= slider->panels.size()) co_return;
    const Engine::GameObject* panel = slider->panels[bar->defaultTab].Get();
    if (!panel) co_return;
    bool shown = false;
    // The outcome is dropped: this routine does not tell its caller whether the tab came up.
    co_await ShowTab(*panel, seconds, shown);
}

// Claims one job per round and scans the cards afresh each time. With two finished jobs paying 150
// and 200, the first round brings `gold` to 150, the second to 350, and the third finds no claim
// button and ends the loop.
Engine::Routine ClaimFinishedJobs(float seconds, int& gold) {
    gold = 0;
    auto* service = Core::DailyJobService::Instance();
    // Gives the missions tab only while it is active and enabled; asked again after each claim,
    // since the tab may have gone during the waits.
    const auto missionsTab = [] {
        const ScreenControls* controls = ScreenControls::Find();
        UI::MissionsTabController* tab = controls ? controls->missionsTab.Get() : nullptr;
        return tab && tab->isActiveAndEnabled() ? tab : nullptr;
    };
    UI::MissionsTabController* tab = missionsTab();
    if (!service || !tab) co_return;
    int claims = 0;
    // The total is what the service reports as paid, not what the cards display. The handler
    // writes to `gold` and to a local of this routine, so the subscription is kept as a local too
    // and ends with it.
    Engine::Subscription claimed = service->OnJobClaimed.Subscribe(tab, [&gold, &claims](std::string, int paid) {
        gold += paid;
        ++claims;
    });
    for (;;) {
        const Engine::GameObject* claim = nullptr;
        for (const auto& card : tab->ActiveCards())
            if (card && card->ClaimButton() && card->ClaimButton()->activeInHierarchy()) {
                // As a swipe along the list would.
                if (auto* scroll = card->GetComponentInParent<Engine::ScrollRect>()) {
                    // The scroll target is worked out from the card's position, so pending layout
                    // has to be applied first.
                    Engine::Canvas::ForceUpdateCanvases();
                    scroll->ScrollIntoView(*card->rectTransform());
                }
                claim = card->ClaimButton();
                break;
            }
        if (!claim) break;
        // Remembered before the tap, so that a claim reported while the tap is still running
        // counts as well.
        const int before = claims;
        co_await PlayerTouch::Tap(*claim);
        co_await Engine::WaitUntil([&claims, before] { return claims > before; }, seconds,
                                   Engine::WaitTimeoutMode::Realtime);
        if (claims == before) {
            Engine::Log::Error("[HeadlessDriver] A tap on a job's claim button claimed nothing.");
            // Without this exit a button that stays up but pays nothing would be found and tapped
            // again without end.
            break;
        }
        tab = missionsTab();
        if (!tab) break;
    }
}

}  // namespace Orvanta::App::MenuTabsPilot
