#pragma once
// PlayerTouch: the pilots' finger. A pilot taps a control as a player does — through the event
// system's click, never through a call into the screen — with the engine's scripted tap.

#include "Engine/Core/Routine.h"

namespace Engine {
class GameObject;
}

namespace Orvanta::App::PlayerTouch {

constexpr int PilotFinger = 0;

// Lays the canvases out, then taps the centre of a canvas object with the pilot's finger; the
// awaiting routine goes on from the frame after the click, once what it set off has run a frame.
// An object off the canvas is not tapped.
Engine::Routine Tap(const Engine::GameObject& target);

}  // namespace Orvanta::App::PlayerTouch
