#include "App/Scenes/OverlayKeyShortcut.h"

#include <glm/vec2.hpp>
#include <vector>

#include "Engine/Input/Input.h"
#include "Engine/Platform/Screen.h"

namespace Orvanta::App {

Engine::Routine ThreeFingerDoubleTap() {
    constexpr int FirstFinger = 901;  // clear of the mouse's touch and a test's fingers
    // Along the screen's top edge, above every screen's controls: the fingers open the overlay and
    // touch nothing beneath it (a node sheet, a button, the map under a drag).
    std::vector<glm::vec2> positions;
    const float top = Engine::Screen::height() * 0.995f;  // y grows upwards
    for (int i = 0; i < 3; ++i)
        positions.emplace_back(Engine::Screen::width() * (0.3f + 0.2f * static_cast<float>(i)), top);
    // Each tap ends once its touches show as ended; they are gone by the time the next begins.
    for (int tap = 0; tap < 2; ++tap) co_await Engine::ScriptedInput::Tap(FirstFinger, positions);
}

void OverlayKeyShortcut::Update() {
    if (Engine::Input::GetKeyDown(DeveloperOverlayKey) && !_tapping.IsRunning())
        _tapping = StartRoutine(ThreeFingerDoubleTap());
}

}  // namespace Orvanta::App
