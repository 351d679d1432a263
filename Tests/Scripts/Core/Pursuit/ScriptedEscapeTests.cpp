// A whole escape in the headless runner: the simulated runner slows and heat rises, speeds up and
// heat falls, stands still and is caught — the first catch costs gold, the second ends the run.
#include <vector>

#include "Tests/Scripts/Core/Pursuit/PursuitFixture.h"

namespace PursuitTest {

class ScriptedEscape : public PursuitFixture {};

TEST_F(ScriptedEscape, HeatFollowsTheRunnersPaceAndTwoCatchesEndTheRun) {
    SceneSetup setup;
    setup.director = true;
    setup.calibration = true;
    setup.stats = true;
    Boot(setup);
    std::vector<float> heat;
    int caught = 0;
    int forcedEnd = 0;
    Police().OnDistanceChanged.Add(this, [&heat](float distance) { heat.push_back(1.0f - distance); });
    Police().OnCaught.Add(this, [&caught] { ++caught; });
    Police().OnRunForcedEnd.Add(this, [&forcedEnd] { ++forcedEnd; });

    auto session = StartEscape(MissionTier::VaultRun, RunMode::Standard, 6000.0f, 1000.0f, 500);
    ASSERT_TRUE(Police().IsActive());
    ASSERT_EQ(Police().CurrentIntensity(), IntervalIntensity::Work);  // police at 4.1 m/s
    const float startHeat = Police().Heat();
    EXPECT_FLOAT_EQ(startHeat, 0.75f);

    // The runner slows to 2 m/s for 20 s: the police close 42 m, heat rises every frame.
    heat.clear();
    Runner().speedMs = 2.0f;
    runner().RunFrames(8 * 20);
    ASSERT_EQ(heat.size(), 160u);
    for (size_t i = 1; i < heat.size(); ++i) ASSERT_GT(heat[i], heat[i - 1]) << "frame " << i;
    EXPECT_NEAR(Police().Heat(), 1.0f - 8.0f / 200.0f, 1e-4f);
    EXPECT_EQ(caught, 0);

    // It speeds up to 6 m/s for 30 s: the gap opens by 57 m, heat falls every frame.
    heat.clear();
    Runner().speedMs = 6.0f;
    runner().RunFrames(8 * 30);
    for (size_t i = 1; i < heat.size(); ++i) ASSERT_LT(heat[i], heat[i - 1]) << "frame " << i;
    EXPECT_NEAR(Police().Heat(), 1.0f - 65.0f / 200.0f, 1e-3f);

    // It stops: the police reach it, and after the grace time the first catch costs a fifth of the gold.
    Runner().speedMs = 0.0f;
    ASSERT_TRUE(runner().RunUntil([&] { return caught == 1; }, 8 * 60));
    EXPECT_EQ(session->GoldEarned, 400);
    EXPECT_NEAR(Police().Heat(), 1.0f - 45.0f / 200.0f, 1e-4f);
    EXPECT_EQ(Hub().CurrentState(), GameState::InRun);

    // Still standing: the second catch ends the run and returns to the main menu, gold untouched.
    ASSERT_TRUE(runner().RunUntil([&] { return forcedEnd == 1; }, 8 * 60));
    EXPECT_EQ(caught, 1);
    EXPECT_EQ(session->GoldEarned, 400);
    EXPECT_EQ(Hub().CurrentState(), GameState::MainMenu);
    EXPECT_EQ(Hub().CurrentSession(), nullptr);
    EXPECT_FALSE(Police().IsActive());
}

}  // namespace PursuitTest
