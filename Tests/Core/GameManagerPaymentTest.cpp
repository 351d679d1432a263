// The end of a run against the real player profile: the gold is paid into the wallet and the run
// is counted in the lifetime statistics exactly once, however often the run is ended.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Engine/GameObject.h"
#include "Engine/HeadlessRunner.h"
#include "Engine/Paths.h"
#include "Engine/Scene.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Tests/Core/GameManagerTestAccess.h"

namespace Orvanta::Core {
namespace {

// Joins a real hub to a real profile service, with a temporary folder as the persistent data path.
// The test body drives the hub's calls itself instead of simulating a run.
class GameManagerPayment : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvanta-hub-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, so the folder is taken
        // from pattern only after the call has succeeded.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        // Set before the services are created, so that the profile works in this empty folder from
        // the start.
        Engine::Paths::SetPersistentDataPath(_folder);
        profile = &Engine::GameObject::Create("PlayerProfileService").AddComponent<PlayerProfileService>();
        hub = &Engine::GameObject::Create("GameManager").AddComponent<GameManager>();
    }
    void TearDown() override {
        // The world goes first, while the path and the folder still exist. The raw profile and hub
        // pointers are not to be used after this.
        Engine::ShutdownWorld();
        Engine::SceneManager::ClearRegisteredScenes();
        Engine::Paths::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    // A run past its vault, with gold in the session.
    std::shared_ptr<RunSession> RunPastTheVault() {
        auto session = GameManagerTestAccess::GiveSession(*hub, MissionTier::QuickJob, RunMode::Standard, 2000.0f);
        hub->StartRun();
        hub->TriggerVaultEvent();
        hub->AssignVaultGold();
        hub->TransitionToEscape();
        session->DistanceCoveredMeters = 1990.0f;
        return session;
    }

    // A step of 1/64 s is exact in binary floating point. As a fixture member, the runner exists
    // before SetUp and is destroyed after TearDown.
    Engine::HeadlessRunner runner{1.0f / 64.0f};
    std::filesystem::path _folder;
    PlayerProfileService* profile = nullptr;
    GameManager* hub = nullptr;
};

TEST_F(GameManagerPayment, FinishPaysAndCountsOnceWhateverEndsItAgain) {
    auto session = RunPastTheVault();
    const int gold = session->GoldEarned;
    ASSERT_GT(gold, 0);
    hub->FinishRun();
    EXPECT_EQ(profile->Balance(), gold);
    EXPECT_EQ(profile->LifetimeStats().RunsCompleted, 1);

    hub->FinishRun();
    hub->AbortRun();
    EXPECT_EQ(profile->Balance(), gold);
    EXPECT_EQ(profile->LifetimeStats().RunsCompleted, 1);
    // Counting the distance again would give 3980.
    EXPECT_EQ(profile->LifetimeStats().TotalDistanceMeters, 1990.0f);
    EXPECT_EQ(hub->CurrentState(), GameState::RunFinished);
}

TEST_F(GameManagerPayment, AbortPaysNothingAndCountsTheDistanceOnce) {
    auto session = RunPastTheVault();
    hub->AbortRun();
    hub->AbortRun();
    // The first ending decides: a finish after the abort pays nothing, although the session holds
    // gold from the vault.
    hub->FinishRun();
    EXPECT_EQ(profile->Balance(), 0);
    EXPECT_EQ(profile->LifetimeStats().RunsCompleted, 0);
    EXPECT_EQ(profile->LifetimeStats().TotalDistanceMeters, 1990.0f);
    EXPECT_EQ(hub->CurrentState(), GameState::MainMenu);
}

TEST_F(GameManagerPayment, ReentryFromTheBalanceEventDoesNotPayTwice) {
    auto session = RunPastTheVault();
    const int gold = session->GoldEarned;
    int raises = 0;
    // The handler refers to the local raises, so it is removed under the same key before the test
    // returns.
    profile->OnBalanceChanged.Add(this, [&](int) {
        ++raises;
        // Runs inside the outer FinishRun. If the run were marked as ended only after the payment,
        // this call would pay again and raise the event again.
        hub->FinishRun();  // a listener that ends the run again while it is being paid
    });
    hub->FinishRun();
    EXPECT_EQ(raises, 1);
    EXPECT_EQ(profile->Balance(), gold);
    EXPECT_EQ(profile->LifetimeStats().RunsCompleted, 1);
    profile->OnBalanceChanged.Remove(this);
}

}  // namespace
}  // namespace Orvanta::Core
