/*
 * Works the main menu through coroutines that find a control via ScreenControls, tap it, and read
 * the selector back to learn whether the tap took effect. Results come back through bool
 * references, which the caller has to keep alive until the routine ends.
 */
#include "App/Pilot/MenuPilot.h"

#include "App/Pilot/PlayerTouch.h"
#include "App/Scenes/MainMenu.h"
#include "App/Scenes/ScreenControls.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Scripts/UI/MainMenuTransition.h"
#include "Scripts/UI/MissionTierOption.h"
#include "Scripts/UI/MissionTierSelector.h"
#include "Scripts/UI/RunModeOption.h"
#include "Scripts/UI/RunModeSelector.h"

namespace Orvanta::App::MenuPilot {

// A scene without a transition object counts as idle, so nothing waits for one there.
bool MenuIdle() {
    const auto* transition = Engine::FindFirstObjectByType<UI::MainMenuTransition>();
    return !transition || (!transition->IsTransitionRunning() && !transition->IsCardHeightChanging() &&
                           Engine::CanvasGroup::InteractableFor(transition->gameObject()));
}

// Ends without a result on timeout too; a caller that needs certainty has to ask MenuIdle
// afterwards.
Engine::Routine WaitUntilMenuIdle(float seconds) {
    co_await Engine::WaitUntil(MenuIdle, seconds, Engine::WaitTimeoutMode::Realtime);
}

Engine::Routine ChooseTier(Core::MissionTier tier, bool& chosen) {
    chosen = false;
    const ScreenControls* controls = ScreenControls::Find();
    auto* selector = controls ? controls->tierSelector.Get() : nullptr;
    if (!selector || !selector->gameObject().activeInHierarchy()) co_return;
    const UI::MissionTierOption* card = nullptr;
    for (const auto& option : controls->tierCards)
        if (option && option->tier == tier && option->gameObject().activeInHierarchy()) card = option.Get();
    if (!card) co_return;
    if (selector->SelectedTier() != tier) {
        // Scrolling measures the card's place, so the layout has to be current first.
        Engine::Canvas::ForceUpdateCanvases();
        MainMenu::ScrollIntoView(card->gameObject());  // as a swipe along the strip would
        co_await PlayerTouch::Tap(card->gameObject());
    }
    // Frames have passed during the tap, so the controls are looked up afresh instead of trusting
    // the old pointers.
    controls = ScreenControls::Find();
    selector = controls ? controls->tierSelector.Get() : nullptr;
    chosen = selector && selector->SelectedTier() == tier;
}

Engine::Routine ChooseMode(Core::RunMode mode, bool& chosen) {
    chosen = false;
    const ScreenControls* controls = ScreenControls::Find();
    auto* selector = controls ? controls->modeSelector.Get() : nullptr;
    if (!selector || !selector->gameObject().activeInHierarchy()) {
        // With no mode selector on screen nothing can be switched, so only a request for Standard
        // counts as met.
        chosen = mode == Core::RunMode::Standard;
        co_return;
    }
    // A toggle turns its mode on, or off again when it is the chosen one: at most two taps.
    for (int taps = 0; taps < 2 && selector && selector->SelectedMode() != mode; ++taps) {
        // Standard has no toggle of its own: to get from GhostProtocol to Standard, the ghost
        // toggle is tapped once more.
        const Core::RunMode toggle = mode != Core::RunMode::Standard ? mode : selector->SelectedMode();
        // Every mode but GhostProtocol falls to the hot toggle, so a further mode needs a branch
        // here.
        const UI::RunModeOption* option =
            toggle == Core::RunMode::GhostProtocol ? controls->ghostToggle.Get() : controls->hotToggle.Get();
        if (!option || !option->gameObject().activeInHierarchy()) break;
        co_await PlayerTouch::Tap(option->gameObject());
        controls = ScreenControls::Find();
        selector = controls ? controls->modeSelector.Get() : nullptr;
    }
    chosen = selector && selector->SelectedMode() == mode;
}

Engine::Routine PressButton(const Engine::Button* button, bool& pressed) {
    pressed = false;
    if (!button || !button->gameObject().activeInHierarchy()) co_return;
    co_await PlayerTouch::Tap(button->gameObject());
    // Says that the tap was made, not that the button did anything.
    pressed = true;
}

}  // namespace Orvanta::App::MenuPilot
