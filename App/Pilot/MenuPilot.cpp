#include "App/Pilot/MenuPilot.h"

#include "App/Scenes/MainMenu.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Scripts/UI/MainMenuTransition.h"
#include "Scripts/UI/MissionTierOption.h"
#include "Scripts/UI/MissionTierSelector.h"
#include "Scripts/UI/RunModeOption.h"
#include "Scripts/UI/RunModeSelector.h"

namespace Orvanta::App::MenuPilot {

namespace {

constexpr int PilotFinger = 0;

glm::vec2 ScreenCentre(const Engine::GameObject& target) {
    const auto corners = target.rectTransform()->GetWorldCorners();
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

const Engine::GameObject* FindButton(const char* name) {
    for (Engine::Button* button : Engine::FindObjectsByType<Engine::Button>())
        if (button->name() == name && button->gameObject().activeInHierarchy()) return &button->gameObject();
    return nullptr;
}

}  // namespace

Engine::Routine Tap(const Engine::GameObject& target) {
    Engine::Canvas::ForceUpdateCanvases();
    const glm::vec2 at = ScreenCentre(target);
    Engine::ScriptedInput::TouchDown(PilotFinger, at);
    co_await Engine::NextFrame();
    Engine::ScriptedInput::TouchUp(PilotFinger, at);
    co_await Engine::NextFrame();
    // The release is handled in this frame's event pass; what it set off shows from the next.
    co_await Engine::NextFrame();
}

Engine::Routine WaitUntilMenuIdle(float seconds) {
    const double until = Engine::Time::realtimeSinceStartupAsDouble() + seconds;
    co_await Engine::WaitUntil([until] {
        const auto* transition = Engine::FindFirstObjectByType<UI::MainMenuTransition>();
        const bool idle = !transition || (!transition->IsTransitionRunning() && !transition->IsCardHeightChanging() &&
                                          Engine::CanvasGroup::InteractableFor(transition->gameObject()));
        return idle || Engine::Time::realtimeSinceStartupAsDouble() >= until;
    });
}

Engine::Routine ChooseTier(Core::MissionTier tier, bool& chosen) {
    chosen = false;
    auto* selector = Engine::FindFirstObjectByType<UI::MissionTierSelector>();
    if (!selector) co_return;
    const UI::MissionTierOption* card = nullptr;
    for (const auto& option : selector->options)
        if (option && option->tier == tier && option->gameObject().activeInHierarchy()) card = option.Get();
    if (!card) co_return;
    if (selector->SelectedTier() != tier) {
        Engine::Canvas::ForceUpdateCanvases();
        MainMenu::ScrollIntoView(card->gameObject());  // as a swipe along the strip would
        co_await Tap(card->gameObject());
    }
    selector = Engine::FindFirstObjectByType<UI::MissionTierSelector>();
    chosen = selector && selector->SelectedTier() == tier;
}

Engine::Routine ChooseMode(Core::RunMode mode, bool& chosen) {
    chosen = false;
    auto* selector = Engine::FindFirstObjectByType<UI::RunModeSelector>();
    if (!selector) {
        chosen = mode == Core::RunMode::Standard;
        co_return;
    }
    // A toggle turns its mode on, or off again when it is the chosen one: at most two taps.
    for (int taps = 0; taps < 2 && selector && selector->SelectedMode() != mode; ++taps) {
        const Core::RunMode toggle = mode != Core::RunMode::Standard ? mode : selector->SelectedMode();
        const auto& option = toggle == Core::RunMode::GhostProtocol ? selector->_ghostOption : selector->_hotOption;
        if (!option || !option->gameObject().activeInHierarchy()) break;
        co_await Tap(option->gameObject());
        selector = Engine::FindFirstObjectByType<UI::RunModeSelector>();
    }
    chosen = selector && selector->SelectedMode() == mode;
}

Engine::Routine PressButton(const char* name, bool& pressed) {
    pressed = false;
    const Engine::GameObject* button = FindButton(name);
    if (!button) co_return;
    co_await Tap(*button);
    pressed = true;
}

}  // namespace Orvanta::App::MenuPilot
