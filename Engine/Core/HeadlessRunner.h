#pragma once
// HeadlessRunner: drives the frame loop without a window at a fixed, exactly representable dt.
//
// Used by the headless main job, whole-run tests and benchmarks. Both clocks advance by dt
// each frame. Destroying the runner unloads every scene (OnDisable/OnDestroy run) and
// resets the clocks, so each test starts from nothing; registered scene builders and static
// game state are left alone.

#include <cassert>
#include <functional>

namespace Engine {

class HeadlessRunner {
public:
    explicit HeadlessRunner(float dt = 1.0f / 64.0f);  // dt > 0
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    float dt() const { return _dt; }
    void SetDt(float dt) {
        assert(dt > 0.0f && "HeadlessRunner::SetDt: a frame must advance time (dt > 0)");
        _dt = dt;
    }

    // Loads a scene at once (the first scene of a boot); later loads go through SceneManager.
    void LoadScene(int buildIndex);
    void Step();
    void RunFrames(int frames);
    // Steps until `done` holds (checked before each frame) or `maxFrames` have run; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);

private:
    float _dt;
};

// One frame of the loop; the runner and the desktop window call it.
void RunFrame(float gameDelta, float realDelta);
// Destroys every scene and routine immediately and resets the clocks (shutdown, tests).
void ShutdownWorld();

}  // namespace Engine
