/*
 * Turns a vibration pattern into timed pulses and sends them to one open controller. Play converts
 * the pattern, notes the start time and calls Update, which must then run every frame to send
 * later pulses as they fall due. Window events open and close the controller through OnEvent, so
 * the window must outlive this object.
 */
#include "Engine/Platform/GamepadRumble.h"

#include <SDL.h>

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Platform/Window.h"

namespace Engine {

// Timings of 100, 50 and 200 without amplitudes give one pulse: start 100, duration 50, strength
// 1. Negative durations count as zero.
std::vector<RumblePulse> RumblePulses(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes) {
    std::vector<RumblePulse> pulses;
    int64_t at = 0;
    for (size_t i = 0; i < timings.size(); ++i) {
        const int64_t duration = std::max<int64_t>(timings[i], 0);
        // Segments past the end of a shorter amplitude list are silent.
        const int amplitude = amplitudes.empty() ? (i % 2 == 1 ? 255 : 0)
                                                 : (i < amplitudes.size() ? std::clamp(amplitudes[i], 0, 255) : 0);
        if (duration > 0 && amplitude > 0) pulses.push_back({at, duration, amplitude / 255.0f});
        // Skipped segments advance the clock too, so later pulses keep their place.
        at += duration;
    }
    return pulses;
}

GamepadRumble::GamepadRumble(Window& window) : _window(window) {
    _subsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!_subsystem) {
        Log::Warning(std::string("[Gamepad] No controller support: ") + SDL_GetError());
        return;
    }
    // The listener captures this, so the destructor has to remove it.
    _listenerKey = _window.AddEventListener([this](const SDL_Event& event) { OnEvent(event); });
    OpenFirst();
}

GamepadRumble::~GamepadRumble() {
    if (_listenerKey) _window.RemoveEventListener(_listenerKey);
    // The controller is closed while its subsystem is still running.
    if (_controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(_controller));
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GamepadRumble::OpenFirst() {
    for (int i = 0; i < SDL_NumJoysticks() && !_controller; ++i) {
        if (!SDL_IsGameController(i)) continue;
        _controller = SDL_GameControllerOpen(i);
        // A controller that fails to open leaves the pointer null, and the loop tries the next.
        if (!_controller) continue;
        const char* name = SDL_GameControllerName(static_cast<SDL_GameController*>(_controller));
        Log::Info(std::string("[Gamepad] Vibration plays on ") + (name ? name : "a controller"));
    }
}

void GamepadRumble::OnEvent(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED && !_controller) {
        OpenFirst();
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED && _controller) {
        SDL_Joystick* joystick = SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(_controller));
        // A removal event carries an instance id, not a device index; other controllers' removals
        // are ignored.
        if (joystick && SDL_JoystickInstanceID(joystick) == event.cdevice.which) {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(_controller));
            _controller = nullptr;
            // The rest of the pattern is dropped, not carried over to the next controller.
            _pulses.clear();
            OpenFirst();
        }
    }
}

void GamepadRumble::Play(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes) {
    _pulses = RumblePulses(timings, amplitudes);
    _next = 0;
    _startedAtMs = SDL_GetTicks64();
    // Sends a pulse that starts at 0 now instead of a frame later.
    Update();
}

void GamepadRumble::Update() {
    if (!_controller) return;
    const int64_t elapsed = static_cast<int64_t>(SDL_GetTicks64() - _startedAtMs);
    // After a slow frame several pulses may be due; each rumble call replaces the one before, so
    // the last one holds. SDL ends a rumble itself once its duration is over.
    while (_next < _pulses.size() && _pulses[_next].startMs <= elapsed) {
        const RumblePulse& pulse = _pulses[_next++];
        const auto strength = static_cast<Uint16>(pulse.strength * 0xFFFF);
        // The low-frequency motor carries the weight, the high one the edge of a short tap.
        SDL_GameControllerRumble(static_cast<SDL_GameController*>(_controller), strength, strength,
                                 static_cast<Uint32>(pulse.durationMs));
    }
}

}  // namespace Engine
