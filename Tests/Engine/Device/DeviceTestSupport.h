#pragma once
// Frame stepping for the device stand-in tests: advance the clocks and run the poll
// phase, as the frame loop does at the start of each frame.

#include "Engine/Core/FrameHooks.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Core/Time.h"
#include "Engine/Device/AndroidBridge.h"
#include "Engine/Device/LocationService.h"
#include "Engine/Device/Permission.h"
#include "Tests/Support/TestConstants.h"

namespace Tests {

inline void StepFrames(int frames, float dt = FrameStep) {
    for (int i = 0; i < frames; ++i) {
        Engine::Time::Advance(dt, dt);
        Engine::FrameHooks::Run(Engine::FramePhase::Poll);
    }
}

// Puts every device stand-in back to its default before and after a test.
inline void ResetDevices() { Engine::ResetForTests(); }

}  // namespace Tests
