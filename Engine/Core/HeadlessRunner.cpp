#include "Engine/Core/HeadlessRunner.h"

#include <cassert>

#include "Engine/Core/World.h"

namespace Engine {

HeadlessRunner::HeadlessRunner(float dt) : _dt(dt) {
    assert(dt > 0.0f && "HeadlessRunner needs a positive dt");
    // The world is made before the runner is handed to its owner, so that a runner kept in a
    // static, or ended by an exit handler registered after it, always ends before the world does.
    World::Get();
}

HeadlessRunner::~HeadlessRunner() { ShutdownWorld(); }

void HeadlessRunner::LoadScene(int buildIndex) { World::Get().LoadSceneNow(buildIndex); }

void HeadlessRunner::Step() { RunFrame(_dt, _dt); }

void HeadlessRunner::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    // Tests once more, so a condition met by the last frame counts; with maxFrames 0 this is the
    // only test.
    return done();
}

void RunFrame(float gameDelta, float realDelta) { World::Get().Frame(gameDelta, realDelta); }
void ShutdownWorld() { World::Get().Shutdown(); }

}  // namespace Engine
