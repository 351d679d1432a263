#pragma once
// PlayerTouch: the headless driver's finger. It taps the screen as a player does — down, a
// frame, up, a frame — so that a button answers through the event system's click, never through
// a call into the screen.

#include <glm/vec2.hpp>

#include "Engine/Core/Routine.h"

namespace Engine {
class GameObject;
}

namespace Orvanta::App::PlayerTouch {

// The centre of a canvas object on the screen, in pixels; (0, 0) for an object off the canvas.
glm::vec2 ScreenCentre(const Engine::GameObject& object);

// A tap with `finger` at `position` (pixels).
Engine::Routine Tap(glm::vec2 position, int finger);

}  // namespace Orvanta::App::PlayerTouch
