#include "App/Pilot/PlayerTouch.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Input/Input.h"

namespace Orvanta::App::PlayerTouch {

glm::vec2 ScreenCentre(const Engine::GameObject& object) {
    const Engine::RectTransform* rect = object.rectTransform();
    if (!rect) return {0.0f, 0.0f};
    const auto corners = rect->GetWorldCorners();
    return (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
}

Engine::Routine Tap(glm::vec2 position, int finger) {
    Engine::ScriptedInput::TouchDown(finger, position);
    co_await Engine::NextFrame();
    Engine::ScriptedInput::TouchUp(finger, position);
    co_await Engine::NextFrame();
}

}  // namespace Orvanta::App::PlayerTouch
