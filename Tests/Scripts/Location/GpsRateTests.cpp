// The GPS rate following the game state: a restart with the active hints when a run is being
// prepared or run, with the idle hints when it is over, and nothing for changes within a side.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Scripts/Core/GameManager.h"
#include "Tests/Scripts/Location/GpsTestFixture.h"

namespace GpsTest {
namespace {

using Engine::LocationServiceStatus;
using Orvanta::Core::GameManager;
using Orvanta::Core::GameState;
using Hints = std::pair<float, float>;  // accuracy, update distance

constexpr int HalfSecond = 32;

class GpsRate : public GpsServiceTest {
protected:
    GameManager& AddHub() { return Engine::GameObject::Create("GameManager").AddComponent<GameManager>(); }
    GpsLocationService& AddConfiguredService() {
        GpsLocationService& gps = AddService();
        gps.desiredAccuracyMeters = 7.0f;
        gps.updateDistanceMeters = 2.0f;
        gps.idleAccuracyMeters = 40.0f;
        gps.idleUpdateDistanceMeters = 20.0f;
        return gps;
    }
    // Every Start the game made, with its hints.
    std::vector<Hints> StartCalls() const {
        std::vector<Hints> calls;
        for (const auto& call : location->StartCalls())
            calls.emplace_back(call.desiredAccuracyMeters, call.updateDistanceMeters);
        return calls;
    }
    const Hints kActive{7.0f, 2.0f};
    const Hints Idle{40.0f, 20.0f};
};

TEST_F(GpsRate, ARunFromMenuToResultRestartsOnceOnEachSideChange) {
    GameManager& hub = AddHub();
    SetFix(0.0, 0.0, 5.0f);
    GpsLocationService& gps = AddConfiguredService();
    runner.Step();
    ASSERT_TRUE(gps.IsReady());
    ASSERT_EQ(StartCalls(), (std::vector<Hints>{kActive}));  // the first start is always active

    const GameState states[] = {GameState::GeneratingRoute, GameState::InRun,       GameState::Paused,
                                GameState::InRun,           GameState::RunFinished, GameState::MainMenu};
    for (GameState state : states) {
        hub.OnStateChanged.Invoke(state);
        runner.RunFrames(64);
    }
    EXPECT_EQ(StartCalls(), (std::vector<Hints>{kActive, kActive, Idle}));
    EXPECT_EQ(location->StopCount(), 2);
    EXPECT_EQ(location->Status(), LocationServiceStatus::Running);
}

TEST_F(GpsRate, RestartPausesTheGpsForHalfASecondAndProcessesNoFixMeanwhile) {
    GameManager& hub = AddHub();
    SetFix(0.0, 0.0, 5.0f);
    GpsLocationService& gps = AddConfiguredService();
    runner.Step();
    const double lat0 = gps.Latitude();

    hub.OnStateChanged.Invoke(GameState::GeneratingRoute);
    EXPECT_EQ(location->StopCount(), 1);  // at once, inside the notification
    EXPECT_EQ(location->Status(), LocationServiceStatus::Stopped);
    SetFix(20.0, 0.0, 5.0f);
    runner.RunFrames(HalfSecond - 1);
    EXPECT_EQ(location->StartCalls().size(), 1u);
    EXPECT_EQ(gps.Latitude(), lat0);
    runner.Step();
    ASSERT_EQ(location->StartCalls().size(), 2u);
    EXPECT_EQ(StartCalls()[1], kActive);
    runner.Step();
    EXPECT_GT(gps.Latitude(), lat0);  // the filter state survived the restart: blending, not a jump
    EXPECT_LT(gps.Latitude(), static_cast<double>(FixAt(20.0, 0.0, 5.0f).latitude));
}

TEST_F(GpsRate, TwoSideChangesWithinHalfASecondEachRestartWithTheirOwnHintsTheLaterLast) {
    GameManager& hub = AddHub();
    SetFix(0.0, 0.0, 5.0f);
    AddConfiguredService();
    runner.Step();

    hub.OnStateChanged.Invoke(GameState::GeneratingRoute);
    runner.RunFrames(16);
    hub.OnStateChanged.Invoke(GameState::MainMenu);  // the service is stopped already: no second stop
    EXPECT_EQ(location->StopCount(), 1);
    runner.RunFrames(16);
    EXPECT_EQ(StartCalls(), (std::vector<Hints>{kActive, kActive}));
    runner.RunFrames(16);
    EXPECT_EQ(StartCalls(), (std::vector<Hints>{kActive, kActive, Idle}));
    EXPECT_EQ(location->StopCount(), 1);
}

TEST_F(GpsRate, RestartAfterAFailedStartUpStartsTheGpsAndItsFirstFixIsTakenAsItIs) {
    GameManager& hub = AddHub();
    location->SetEnabledByUser(false);
    SetFix(30.0, 40.0, 10.0f);
    GpsLocationService& gps = AddConfiguredService();
    runner.Step();
    ASSERT_TRUE(gps.HasFailed());
    EXPECT_TRUE(location->StartCalls().empty());

    hub.OnStateChanged.Invoke(GameState::GeneratingRoute);
    runner.RunFrames(HalfSecond);
    ASSERT_EQ(StartCalls(), (std::vector<Hints>{kActive}));
    runner.Step();  // the restart resumes after Update: its first fix is processed in the next frame
    EXPECT_EQ(gps.Latitude(), static_cast<double>(FixAt(30.0, 40.0, 10.0f).latitude));
    EXPECT_EQ(gps.Longitude(), static_cast<double>(FixAt(30.0, 40.0, 10.0f).longitude));
}

TEST_F(GpsRate, ServiceUnsubscribesWhenDestroyed) {
    GameManager& hub = AddHub();
    runner.Step();                                            // the hub's own components subscribe at Start
    const int othersSubscribed = hub.OnStateChanged.Count();  // the hub's own run components
    SetFix(0.0, 0.0, 5.0f);
    GpsLocationService& gps = AddConfiguredService();
    runner.Step();
    EXPECT_EQ(hub.OnStateChanged.Count(), othersSubscribed + 1);
    Engine::Destroy(&gps.gameObject());
    runner.Step();
    EXPECT_EQ(hub.OnStateChanged.Count(), othersSubscribed);
    hub.OnStateChanged.Invoke(GameState::GeneratingRoute);
    runner.RunFrames(64);
    EXPECT_EQ(location->StartCalls().size(), 1u);
}

TEST_F(GpsRate, WithoutAHubTheServiceStillStartsAndKeepsItsFirstRate) {
    SetFix(0.0, 0.0, 5.0f);
    GpsLocationService& gps = AddConfiguredService();
    runner.RunFrames(64);
    EXPECT_TRUE(gps.IsReady());
    EXPECT_EQ(StartCalls(), (std::vector<Hints>{kActive}));
}

}  // namespace
}  // namespace GpsTest
