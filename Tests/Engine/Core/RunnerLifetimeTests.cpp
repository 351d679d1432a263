// A runner kept in a static and ended by an exit handler, as the fuzz targets keep their engine,
// ends while the world it drives still exists. Under the sanitizers (the dev build) a world that
// ended first makes the runner's end a use after free, and the child process fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"

namespace {

class Idle : public Engine::Component {};

std::unique_ptr<Engine::HeadlessRunner>& KeptRunner() {
    static std::unique_ptr<Engine::HeadlessRunner> runner;
    return runner;
}

TEST(RunnerLifetime, ARunnerEndedByAnExitHandlerEndsBeforeTheWorld) {
    // A fresh process, in which nothing has made the world yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            KeptRunner() = std::make_unique<Engine::HeadlessRunner>(0.25f);
            std::atexit([] { KeptRunner().reset(); });
            Engine::GameObject::Create("Kept").AddComponent<Idle>();
            KeptRunner()->Step();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
