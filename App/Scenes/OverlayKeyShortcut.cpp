#include "App/Scenes/OverlayKeyShortcut.h"

#include <glm/vec2.hpp>
#include <vector>

#include "Engine/Input/Input.h"
#include "Engine/Platform/Screen.h"

namespace Orvanta::App {

Engine::Routine ThreeFingerDoubleTap() {
    constexpr int FirstFinger = 901;  // clear of the mouse's touch and a test's fingers
    std::vector<glm::vec2> positions;
    for (int i = 0; i < 3; ++i)
        positions.emplace_back(Engine::Screen::width() * (0.3f + 0.2f * static_cast<float>(i)),
                               Engine::Screen::height() * 0.5f);
    // Each tap ends once its touches show as ended; they are gone by the time the next begins.
    for (int tap = 0; tap < 2; ++tap) co_await Engine::ScriptedInput::Tap(FirstFinger, positions);
}

void OverlayKeyShortcut::Update() {
    if (Engine::Input::GetKeyDown(DeveloperOverlayKey) && !_tapping.IsRunning())
        _tapping = StartRoutine(ThreeFingerDoubleTap());
}

}  // namespace Orvanta::App
