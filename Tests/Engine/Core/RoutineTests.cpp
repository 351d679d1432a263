// Routines: first step inside the start call, waits resuming on later frames, game and real
// clocks, stopping with the owner, and stopping from inside a handler the routine triggered.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Time.h"

namespace {

// Adds no behaviour of its own. It exists because StartRoutine is called on a component, and the
// routine then lives and stops with that component.
struct Host : Engine::Component {};

struct Routines : ::testing::Test {
    // A step of 0.25 s is exact in binary, so four steps add up to exactly 1.0 and the expected
    // frames below do not hang on rounding. Members are built in declaration order, so the runner
    // exists before the host object is created.
    Engine::HeadlessRunner runner{0.25f};
    Host& host = Engine::GameObject::Create("host").AddComponent<Host>();
    std::vector<std::string> log;
};

TEST_F(Routines, FirstStepRunsInsideStartAndAZeroWaitResumesOnALaterFrame) {
    // A coroutine lambda keeps its captures in the closure, not in the coroutine's frame. The
    // closure therefore has to be a named local that outlives the waits; calling a temporary
    // capturing lambda here would leave the resumed body with dangling captures.
    auto routine = [&]() -> Engine::Routine {
        log.push_back("step1@" + std::to_string(Engine::Time::frameCount()));
        co_await Engine::WaitForSeconds(0.0f);
        log.push_back("step2@" + std::to_string(Engine::Time::frameCount()));
    };
    host.StartRoutine(routine());
    EXPECT_EQ(log, (std::vector<std::string>{"step1@0"}));
    runner.Step();
    // A zero wait is still a suspension: the second entry carries frame 1, although no game time
    // was asked for.
    EXPECT_EQ(log, (std::vector<std::string>{"step1@0", "step2@1"}));
}

TEST_F(Routines, GameAndRealWaitsResumeOnTheFirstFrameTheirTimeHasPassed) {
    struct Case {
        const char* name;
        bool real;
        float seconds;
        // Counted from the frame of the start call: the wait divided by the step, rounded up. 0.3
        // / 0.25 = 1.2, so the wait is over on frame 2, while 1.0 / 0.25 = 4 exactly and ends on
        // frame 4 itself.
        int expectedFrame;  // dt = 0.25
    };
    const Case cases[] = {{"game 1.0 s", false, 1.0f, 4},
                          {"game 0.3 s", false, 0.3f, 2},
                          {"real 1.0 s", true, 1.0f, 4},
                          {"real 0.25 s", true, 0.25f, 1}};
    for (const Case& c : cases) {
        runner.RunFrames(1);
        const int startFrame = Engine::Time::frameCount();
        int resumedAt = -1;
        auto routine = [&]() -> Engine::Routine {
            if (c.real)
                co_await Engine::WaitForSecondsRealtime(c.seconds);
            else
                co_await Engine::WaitForSeconds(c.seconds);
            resumedAt = Engine::Time::frameCount() - startFrame;
        };
        host.StartRoutine(routine());
        // Eight frames are twice the longest expected wait, so a late resume shows its real frame
        // instead of -1, and the routine has ended before the locals it refers to leave this pass
        // of the loop.
        runner.RunFrames(8);
        EXPECT_EQ(resumedAt, c.expectedFrame) << c.name;
    }
}

TEST_F(Routines, WaitUntilNestedRoutinesAndEndOfFrame) {
    bool flag = false;
    auto child = [&]() -> Engine::Routine {
        log.push_back("child-start");
        co_await Engine::NextFrame();
        log.push_back("child-end");
    };
    auto parent = [&]() -> Engine::Routine {
        co_await child();
        log.push_back("parent-after-child");
        // The flag is captured by reference, so the change made between two frames is seen when
        // the predicate is next asked.
        co_await Engine::WaitUntil([&] { return flag; });
        log.push_back("parent-after-flag");
        co_await Engine::WaitForEndOfFrame();
        log.push_back("parent-end");
    };
    Engine::RoutineHandle h = host.StartRoutine(parent());
    runner.RunFrames(3);
    // The child ends on frame 1 and the parent goes on after it; the remaining frames pass at the
    // predicate, which is still false.
    EXPECT_EQ(log, (std::vector<std::string>{"child-start", "child-end", "parent-after-child"}));
    flag = true;
    runner.Step();
    // A single step carries the parent through two waits: the predicate holds during the frame,
    // and the end-of-frame wait entered then finishes in that same frame.
    EXPECT_EQ(log.back(), "parent-end");
    EXPECT_FALSE(h.IsRunning());
}

// Starts an end-of-frame wait from its Update on the frame it is told to.
struct EndOfFrameStarter : Engine::Component {
    // Frame counts are not negative, so the component does nothing until a test sets a frame. The
    // result pointer has to be set before that frame comes, since Update dereferences it without a
    // check.
    int startAt = -1;
    std::vector<int>* resumed = nullptr;
    void Update() override {
        if (Engine::Time::frameCount() != startAt) return;
        // The closure is a temporary that dies with this statement while the coroutine lives on.
        // Passing the vector as a parameter keeps the reference in the coroutine's frame; a
        // capture would dangle after the first wait.
        StartRoutine([](std::vector<int>& out) -> Engine::Routine {
            co_await Engine::WaitForEndOfFrame();
            out.push_back(Engine::Time::frameCount());
        }(*resumed));
    }
};

TEST_F(Routines, EndOfFrameWaitsResumeAfterRenderingOfTheFrameTheyAreEnteredIn) {
    std::vector<int> resumed;
    auto loop = [&]() -> Engine::Routine {
        for (int i = 0; i < 3; ++i) {
            co_await Engine::WaitForEndOfFrame();  // entered during the end of a frame: the next one's
            resumed.push_back(Engine::Time::frameCount());
        }
    };
    host.StartRoutine(loop());
    auto& starter = Engine::GameObject::Create("starter").AddComponent<EndOfFrameStarter>();
    starter.resumed = &resumed;
    starter.startAt = 7;  // after frames with no end-of-frame wait at all
    runner.RunFrames(8);
    // The loop, started before the first frame, resumes at the ends of frames 1, 2 and 3. The
    // starter enters its wait during Update of frame 7 and resumes on 7, not 8, even though frames
    // 4 to 6 had nothing waiting.
    EXPECT_EQ(resumed, (std::vector<int>{1, 2, 3, 7}));
}

TEST_F(Routines, AWaitWithALimitEndsWhenItsConditionHoldsOrItsClockRunsOut) {
    // Each frame advances the game clock by 0.25 s and the real clock by 0.5 s, so the two limits
    // part; the limit is 1 s.
    using Mode = Engine::WaitTimeoutMode;
    struct Case {
        const char* name;
        Mode mode;
        int metAtFrame;  // the condition holds from this frame on; -1: never
        // With a limit of 1 s the game clock runs out after 1.0 / 0.25 = 4 frames and the real
        // clock after 1.0 / 0.5 = 2, so using the wrong clock changes the frame.
        int expectedFrame;
        bool expectedMet;
    };
    const Case cases[] = {
        {"game, met before the limit", Mode::InGameTime, 2, 2, true},
        {"game, met at the limit", Mode::InGameTime, 4, 4, true},
        {"game, never met", Mode::InGameTime, -1, 4, false},
        {"real, met before the limit", Mode::Realtime, 1, 1, true},
        {"real, met at the limit", Mode::Realtime, 2, 2, true},
        {"real, never met", Mode::Realtime, -1, 2, false},
        {"met when entered, still a later frame", Mode::InGameTime, 0, 1, true},
    };
    for (const Case& c : cases) {
        Engine::RunFrame(0.25f, 0.5f);
        const int startFrame = Engine::Time::frameCount();
        const auto met = [&c, startFrame] {
            return c.metAtFrame >= 0 && Engine::Time::frameCount() - startFrame >= c.metAtFrame;
        };
        int resumedAt = -1;
        bool metWhenResumed = false;
        auto routine = [&]() -> Engine::Routine {
            co_await Engine::WaitUntil(met, 1.0f, c.mode);
            resumedAt = Engine::Time::frameCount() - startFrame;
            // Asks the condition again on the frame of resuming, which tells an ending by
            // condition from one by timeout. In the cases met exactly at the limit both happen on
            // one frame, and the condition must count as met.
            metWhenResumed = met();
        };
        host.StartRoutine(routine());
        for (int i = 0; i < 8; ++i) Engine::RunFrame(0.25f, 0.5f);
        EXPECT_EQ(resumedAt, c.expectedFrame) << c.name;
        EXPECT_EQ(metWhenResumed, c.expectedMet) << c.name;
    }
}

TEST_F(Routines, RoutinesStopWhenTheOwnerIsDisabledDeactivatedOrDestroyed) {
    // Destruction has to stay last: every pass begins by enabling the host again, and after
    // Destroy that reference no longer names a usable component.
    const std::vector<std::function<void()>> stoppers = {
        [&] { host.SetEnabled(false); },
        [&] { host.gameObject().SetActive(false); },
        [&] { Engine::Destroy(&host.gameObject()); },
    };
    int destroyedLocals = 0;
    struct Local {
        int* counter;
        // A stopped routine executes no further statements, so this count can rise only when the
        // coroutine's frame itself is destroyed.
        ~Local() { ++*counter; }
    };
    for (size_t i = 0; i < stoppers.size(); ++i) {
        host.SetEnabled(true);
        host.gameObject().SetActive(true);
        int ticks = 0;
        auto forever = [&]() -> Engine::Routine {
            Local local{&destroyedLocals};
            for (;;) {
                ++ticks;
                co_await Engine::NextFrame();
            }
        };
        Engine::RoutineHandle h = host.StartRoutine(forever());
        runner.Step();
        stoppers[i]();
        // The tick count is sampled one frame after the stop, which leaves room for a stop that
        // takes effect during the next frame. From then on no tick may be added.
        runner.Step();
        const int ticksAfterStop = ticks;
        runner.RunFrames(3);
        EXPECT_EQ(ticks, ticksAfterStop) << "stopper " << i;
        EXPECT_FALSE(h.IsRunning()) << "stopper " << i;
        EXPECT_EQ(destroyedLocals, static_cast<int>(i) + 1) << "the frame's locals are released";
    }
}

TEST_F(Routines, ARoutineStoppedFromAHandlerItTriggeredEndsAtItsNextWait) {
    Engine::RoutineHandle self;
    Engine::Event<> signal;
    signal.Add(&host, [&] { host.StopRoutine(self); });
    auto routine = [&]() -> Engine::Routine {
        // This wait lets StartRoutine return and the handle be assigned before the signal fires.
        // Without it the handler would run inside the start call and stop an empty handle.
        co_await Engine::NextFrame();
        log.push_back("before-signal");
        signal.Invoke();  // a handler of this event stops this very routine while it executes
        // Stopping does not cut off a body that is executing: it still runs up to its next
        // co_await and ends there.
        log.push_back("after-signal");
        co_await Engine::NextFrame();
        log.push_back("never");
    };
    self = host.StartRoutine(routine());
    runner.RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"before-signal", "after-signal"}));
    EXPECT_FALSE(self.IsRunning());
}

// Has no awaiter functions; a const IsDone() is what makes it usable with co_await. The wait must
// look at the original object, since the test sets the flag after the routine has suspended.
struct FakeTask {
    bool done = false;
    bool IsDone() const { return done; }
};

TEST_F(Routines, PollableObjectsAreAwaitedUntilDone) {
    FakeTask task;
    bool resumed = false;
    auto routine = [&]() -> Engine::Routine {
        co_await task;
        resumed = true;
    };
    host.StartRoutine(routine());
    runner.RunFrames(5);
    EXPECT_FALSE(resumed);
    task.done = true;
    runner.Step();
    EXPECT_TRUE(resumed);
}

TEST_F(Routines, StartingOnAnInactiveComponentIsRefused) {
    host.SetEnabled(false);
    bool ran = false;
    auto routine = [&]() -> Engine::Routine {
        ran = true;
        co_return;
    };
    Engine::RoutineHandle h = host.StartRoutine(routine());
    EXPECT_FALSE(h.IsValid());
    // The coroutine object was created by calling the lambda, yet its body has not begun: the
    // start call is what runs the first step, and a refused start runs none.
    EXPECT_FALSE(ran);
}

}  // namespace

namespace {

// A temporary in the co_await expression (the predicate's closure) must be destroyed exactly
// once; GCC 12 destroys it twice, which is why the project builds with clang.
TEST_F(Routines, TemporariesOfAWaitExpressionAreDestroyedExactlyOnce) {
    auto shared = std::make_shared<int>(1);
    bool done = false;
    // The pointer is a by-value parameter, so the coroutine's frame owns one reference and the
    // predicate's closure another. Capturing by reference would own none and leave nothing to
    // count.
    auto routine = [](std::shared_ptr<int> p, bool* d) -> Engine::Routine {
        co_await Engine::WaitUntil([p] { return *p == 2; });
        *d = true;
    };
    host.StartRoutine(routine(shared, &done));
    EXPECT_EQ(shared.use_count(), 3) << "ours, the routine's parameter, the predicate's copy";
    runner.RunFrames(2);
    *shared = 2;
    runner.RunFrames(2);
    EXPECT_TRUE(done);
    // Back from 3 to 1 once the frame and the predicate are gone. Destroying the closure twice
    // would take off one more and free the integer while the test still holds it.
    EXPECT_EQ(shared.use_count(), 1);
}

}  // namespace

namespace {

// Ended routines leave their bookkeeping for reuse; a handle must still tell its own routine.
TEST_F(Routines, AHandleOfAnEndedRoutineStaysEndedWhenItsPlaceIsReused) {
    auto once = []() -> Engine::Routine { co_await Engine::NextFrame(); };
    auto forever = []() -> Engine::Routine {
        for (;;) co_await Engine::NextFrame();
    };
    const Engine::RoutineHandle ended = host.StartRoutine(once());
    runner.RunFrames(2);
    ASSERT_FALSE(ended.IsRunning());
    std::vector<Engine::RoutineHandle> running;
    // Several new routines are started so that a place left by the ended one gets taken again; the
    // old handle must not report the newcomer as its own.
    for (int i = 0; i < 8; ++i) running.push_back(host.StartRoutine(forever()));
    runner.RunFrames(2);
    EXPECT_FALSE(ended.IsRunning());
    for (const auto& h : running) EXPECT_TRUE(h.IsRunning());
    host.StopAllRoutines();
    for (const auto& h : running) EXPECT_FALSE(h.IsRunning());
}

}  // namespace
