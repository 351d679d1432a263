// Frame hooks: each runs in its phase in the order added; a hook may add hooks (they run from the
// next frame) or remove itself or another hook while the hooks of a phase run; an exception from
// a hook is logged and crosses neither the other hooks nor the frame loop.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/FrameHooks.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"

namespace {

using Engine::FrameHooks;
using Engine::FramePhase;

TEST(FrameHooks, AddingAndRemovingWhileHooksRunIsSafe) {
    std::vector<std::string> calls;
    int selfKey = 0, otherKey = 0, lateKey = 0;
    selfKey = FrameHooks::Add(FramePhase::Poll, [&] {
        calls.push_back("self");
        FrameHooks::Remove(selfKey);
        FrameHooks::Remove(otherKey);
        lateKey = FrameHooks::Add(FramePhase::Poll, [&] { calls.push_back("late"); });
    });
    otherKey = FrameHooks::Add(FramePhase::Poll, [&] { calls.push_back("other"); });
    const int renderKey = FrameHooks::Add(FramePhase::Render, [&] { calls.push_back("render"); });

    FrameHooks::Run(FramePhase::Poll);
    EXPECT_EQ(calls, (std::vector<std::string>{"self"})) << "a hook removed during the run is not called";
    FrameHooks::Run(FramePhase::Poll);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "late"})) << "an added hook runs from the next run on";
    FrameHooks::Run(FramePhase::Render);
    EXPECT_EQ(calls.back(), "render");
    FrameHooks::Remove(lateKey);
    FrameHooks::Remove(renderKey);
    FrameHooks::Run(FramePhase::Poll);
    EXPECT_EQ(calls.size(), 3u);
}

class UpdateCounter : public Engine::Component {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

TEST(FrameHooks, AnExceptionFromAHookIsLoggedAndTheFrameGoesOn) {
    Engine::HeadlessRunner runner(1.0f / 64.0f);
    auto& counter = Engine::GameObject::Create("Counter").AddComponent<UpdateCounter>();
    int pollsAfter = 0, rendersAfter = 0;
    const int keys[] = {
        FrameHooks::Add(FramePhase::Poll, [] { throw std::runtime_error("poll hook failed"); }),
        FrameHooks::Add(FramePhase::Poll, [&] { ++pollsAfter; }),
        FrameHooks::Add(FramePhase::Render, [] { throw 42; }),
        FrameHooks::Add(FramePhase::Render, [&] { ++rendersAfter; }),
    };
    Engine::LogCapture capture;
    runner.RunFrames(3);
    for (const int key : keys) FrameHooks::Remove(key);

    EXPECT_EQ(counter.updates, 3) << "every frame ran to its end";
    EXPECT_EQ(pollsAfter, 3);
    EXPECT_EQ(rendersAfter, 3);
    EXPECT_EQ(capture.Count(Engine::LogType::Exception), 6) << capture.Joined();
    ASSERT_FALSE(capture.Lines().empty());
    EXPECT_EQ(capture.Lines()[0].message, "poll hook failed");
    EXPECT_EQ(capture.Lines()[0].stackTrace, "Poll frame hook");
    EXPECT_TRUE(capture.Contains("unknown exception")) << capture.Joined();

    // Adding and removing still work after a hook threw: the table is not left mid-run.
    int later = 0;
    const int key = FrameHooks::Add(FramePhase::Poll, [&] { ++later; });
    FrameHooks::Run(FramePhase::Poll);
    FrameHooks::Remove(key);
    FrameHooks::Run(FramePhase::Poll);
    EXPECT_EQ(later, 1);
}

}  // namespace
