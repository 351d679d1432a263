#pragma once
// DeveloperOverlay: the Boot scene's developer overlay object, which lives for the whole run of
// the application — its own canvas above every screen with the main panel (with the run
// monitor's read-out), the feedback form's two stages and the cheat panel, and the components
// that drive them. It also carries the event system, so that its buttons work in every scene.
//
// A keyboard has no three fingers: F10 puts the overlay's gesture on the screen instead — three
// touches, lifted, and again — through the same input the touch screen feeds.

#include "Engine/Core/Routine.h"
#include "Engine/Input/KeyCode.h"

namespace Orvanta::App {

inline constexpr int DeveloperOverlaySortingOrder = 1000;  // above every screen
inline constexpr Engine::KeyCode DeveloperOverlayKey = Engine::KeyCode::F10;

void BuildDeveloperOverlay();

// Three fingers on the middle of the screen, tapped twice, one frame apart: the overlay's gesture.
Engine::Routine ThreeFingerDoubleTap();

}  // namespace Orvanta::App
