// The Game scene as the application builds it: the pursuit's services exist, the hub has added
// the statistics tracker, and on the change to Escape the director rolls its schedule before the
// pursuit starts.
#include "App/Scenes/Scenes.h"
#include "Tests/Scripts/Core/Pursuit/PursuitFixture.h"

namespace PursuitTest {

class GameSceneWiring : public PursuitFixture {};

TEST_F(GameSceneWiring, DirectorHearsTheEscapeBeforeThePursuit) {
    Engine::SceneManager::RegisterScene(Orvanta::App::GameSceneIndex, "Game", Orvanta::App::BuildGameScene);
    Engine::HeadlessRunner run(1.0f / 8.0f);
    run.LoadScene(Orvanta::App::GameSceneIndex);
    run.Step();
    ASSERT_NE(Core::RunCalibrationService::Instance(), nullptr);
    ASSERT_NE(Core::RunStatsTracker::Instance(), nullptr);
    ASSERT_NE(SpecialEvents::SpecialEventDirector::Instance(), nullptr);
    ASSERT_NE(PolicePresenceService::Instance(), nullptr);

    Engine::LogCapture log;
    auto session = Core::GameManagerTestAccess::GiveSession(Hub(), MissionTier::VaultRun, RunMode::Standard, 4000.0f);
    Hub().StartRun();
    session->DistanceCoveredMeters = 1000.0f;
    Hub().TriggerVaultEvent();
    Hub().AssignVaultGold();
    int director = -1;
    int pursuit = -1;
    for (size_t i = 0; i < log.Lines().size(); ++i) {
        if (log.Lines()[i].message.starts_with("[SpecialEventDirector] Escape started")) director = static_cast<int>(i);
        if (log.Lines()[i].message.starts_with("[PolicePresenceService] Pursuit started"))
            pursuit = static_cast<int>(i);
    }
    ASSERT_GE(director, 0) << log.Joined();
    EXPECT_LT(director, pursuit) << log.Joined();
    EXPECT_TRUE(PolicePresenceService::Instance()->IsActive());
}

}  // namespace PursuitTest
