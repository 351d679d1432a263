// Programmer errors that debug builds stop at once, each with its reason in the message.
#include <gtest/gtest.h>

#include <type_traits>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Object.h"

namespace {

// Checked at compile time, so it holds in release builds too; it covers assignment only, not copy
// construction.
static_assert(!std::is_copy_assignable_v<Engine::Event<int>> && !std::is_move_assignable_v<Engine::Event<int>>,
              "an event has identity: a copy is a new event, and none is ever assigned over");

class CallsTheLoop : public Engine::Component {
public:
    // The runner calls Update from within a frame, so this call always starts a nested one.
    void Update() override { Engine::RunFrame(0.25f, 0.25f); }
};

class FrameInvariantsDeathTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef NDEBUG
        // Without asserts nothing would end the child process as the death tests expect. The skip
        // returns from SetUp and keeps the test body from running.
        GTEST_SKIP() << "asserts are compiled out of release builds";
#endif
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(FrameInvariantsDeathTest, AFrameStartedInsideAFrameIsStopped) {
    // The block runs in a child process, so the runner and objects it makes never reach this
    // process.
    EXPECT_DEATH(
        {
            Engine::HeadlessRunner runner(0.25f);
            Engine::GameObject::Create("Loop").AddComponent<CallsTheLoop>();
            runner.Step();
        },
        "from inside a frame");
}

TEST_F(FrameInvariantsDeathTest, AFrameThatDoesNotAdvanceTimeIsStopped) {
    EXPECT_DEATH(Engine::RunFrame(0.0f, 0.0f), "dt > 0");
    // Only the first argument is negative; the valid second one does not make up for it.
    EXPECT_DEATH(Engine::RunFrame(-0.25f, 0.25f), "dt > 0");
    EXPECT_DEATH(
        {
            Engine::HeadlessRunner runner(0.25f);
            runner.SetDt(0.0f);
        },
        "dt > 0");
}

TEST_F(FrameInvariantsDeathTest, AnAbsentRefIsNotDereferenced) {
    EXPECT_DEATH(
        {
            Engine::Ref<Engine::GameObject> none;
            (void)none->name();
        },
        "target is absent");
}

}  // namespace
