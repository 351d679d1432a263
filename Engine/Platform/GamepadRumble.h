#pragma once
// GamepadRumble: vibration patterns played on a game controller's rumble motors — the desktop's
// stand-in for a phone's vibrator.
//
// A pattern is the phone's: segment durations in milliseconds, each with an amplitude 0..255;
// without amplitudes the segments alternate off and on at full strength, starting with off (the
// older vibrator call). A new pattern replaces the one playing. The first controller connected
// is used, and the next one when it goes; events come from the window's queue and pulses are
// sent from `Update`, once per frame.

#include <cstddef>
#include <cstdint>
#include <vector>

union SDL_Event;

namespace Engine {

class Window;

// One stretch of rumble: from `startMs` after the pattern began, for `durationMs`, at 0..1.
struct RumblePulse {
    int64_t startMs;
    int64_t durationMs;
    float strength;
};

// The pulses a pattern asks for, in order; silent and empty segments are left out.
std::vector<RumblePulse> RumblePulses(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes);

class GamepadRumble {
public:
    explicit GamepadRumble(Window& window);
    ~GamepadRumble();
    GamepadRumble(const GamepadRumble&) = delete;
    GamepadRumble& operator=(const GamepadRumble&) = delete;

    bool connected() const { return _controller != nullptr; }
    void Play(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes);
    void Update();  // sends the pulses that are due

private:
    void OnEvent(const SDL_Event& event);
    void OpenFirst();

    Window& _window;
    int _listenerKey = 0;
    bool _subsystem = false;
    void* _controller = nullptr;  // SDL_GameController*
    std::vector<RumblePulse> _pulses;
    size_t _next = 0;
    uint64_t _startedAtMs = 0;
};

}  // namespace Engine
