// Frame hooks: each runs in its phase in the order added; a hook may add hooks (they run from the
// next frame) or remove itself or another hook while the hooks of a phase run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/FrameHooks.h"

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

}  // namespace
