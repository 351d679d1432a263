#pragma once
// Time: the game clock and the real clock, advanced once per frame by the runner.
//
// The game never changes the time scale, so both clocks advance alike; they are kept
// apart because the rules say which one each wait or animation uses. The headless
// runner steps a fixed dt for both clocks so that tests are exact.

namespace Engine {

class Time {
public:
    static float deltaTime() { return s_deltaTime; }            // game seconds of this frame
    static float time() { return static_cast<float>(s_time); }  // game seconds since start
    static double timeAsDouble() { return s_time; }
    static float unscaledDeltaTime() { return s_unscaledDeltaTime; }
    static float realtimeSinceStartup() { return static_cast<float>(s_realtime); }
    static double realtimeSinceStartupAsDouble() { return s_realtime; }
    static int frameCount() { return s_frameCount; }

    // Stored for the desktop build, which paces its frames by it; -1 means as fast as possible.
    static int targetFrameRate() { return s_targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_targetFrameRate = fps; }

    // Called by the frame loop only.
    static void Advance(float gameDelta, float realDelta) {
        s_deltaTime = gameDelta;
        s_unscaledDeltaTime = realDelta;
        s_time += gameDelta;
        s_realtime += realDelta;
        ++s_frameCount;
    }
    static void Reset() {
        s_deltaTime = s_unscaledDeltaTime = 0.0f;
        s_time = s_realtime = 0.0;
        s_frameCount = 0;
    }

private:
    static inline float s_deltaTime = 0.0f;
    static inline float s_unscaledDeltaTime = 0.0f;
    static inline double s_time = 0.0;
    static inline double s_realtime = 0.0;
    static inline int s_frameCount = 0;
    static inline int s_targetFrameRate = -1;
};

}  // namespace Engine
