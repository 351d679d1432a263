/*
 * Turns a canvas object into a scripted tap; the forced canvas update comes first, so the centre
 * is read from a current layout.
 */
#include "App/Pilot/PlayerTouch.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Input/Input.h"
#include "Engine/UI/Canvas.h"

namespace Orvanta::App::PlayerTouch {

Engine::Routine Tap(const Engine::GameObject& target) {
    Engine::Canvas::ForceUpdateCanvases();
    if (const Engine::RectTransform* rect = target.rectTransform())
        co_await Engine::ScriptedInput::Tap(PilotFinger, rect->ScreenCentre());
}

}  // namespace Orvanta::App::PlayerTouch
