#include "App/Scenes/OverlayKeyShortcut.h"

#include <glm/vec2.hpp>

#include "Engine/Input/Input.h"
#include "Engine/Platform/Screen.h"

namespace Orvanta::App {

Engine::Routine ThreeFingerDoubleTap() {
    constexpr int FirstFinger = 901;  // clear of the mouse's touch and a test's fingers
    const auto position = [](int i) {
        return glm::vec2(Engine::Screen::width() * (0.3f + 0.2f * static_cast<float>(i)),
                         Engine::Screen::height() * 0.5f);
    };
    for (int tap = 0; tap < 2; ++tap) {
        for (int i = 0; i < 3; ++i) Engine::ScriptedInput::TouchDown(FirstFinger + i, position(i));
        co_await Engine::NextFrame();
        for (int i = 0; i < 3; ++i) Engine::ScriptedInput::TouchUp(FirstFinger + i, position(i));
        co_await Engine::NextFrame();  // the touches show as ended
        co_await Engine::NextFrame();  // and are gone
    }
}

void OverlayKeyShortcut::Update() {
    if (Engine::Input::GetKeyDown(DeveloperOverlayKey) && !_tapping.IsRunning())
        _tapping = StartRoutine(ThreeFingerDoubleTap());
}

}  // namespace Orvanta::App
