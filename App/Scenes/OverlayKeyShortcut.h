#pragma once
// OverlayKeyShortcut: a keyboard has no three fingers. F10 puts the developer overlay's gesture
// on the screen instead — three touches, lifted, and again — through the same input the touch
// screen feeds.

#include "Engine/Core/Component.h"
#include "Engine/Core/Routine.h"
#include "Engine/Input/KeyCode.h"

namespace Orvanta::App {

inline constexpr Engine::KeyCode DeveloperOverlayKey = Engine::KeyCode::F10;

// Three fingers on the middle of the screen, tapped twice, one frame apart: the overlay's gesture.
Engine::Routine ThreeFingerDoubleTap();

class OverlayKeyShortcut : public Engine::Component {
public:
    void Update() override;

private:
    Engine::RoutineHandle _tapping;
};

}  // namespace Orvanta::App
