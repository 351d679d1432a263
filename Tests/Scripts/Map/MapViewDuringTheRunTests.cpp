// The map view through a run: a pinch that keeps the map point under the fingers while they move,
// a locked follow that no gesture takes and no auto-return overrides, a vault event that keeps the
// player's own view and the gestures, the dot that leaves the route alone during the vault event,
// and the vault's turn about the vertical axis.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Primitives.h"
#include "Scripts/Map/MapPlacement.h"
#include "Scripts/Map/MapboxCameraFollow.h"
#include "Scripts/Map/MapboxInteractionController.h"
#include "Scripts/Map/MapboxPlayerMarker.h"
#include "Scripts/Map/RouteVisualizer.h"
#include "Tests/Scripts/Map/MapGestureFixture.h"
#include "Tests/Support/DrawnFrames.h"
#include "Tests/Support/RunTestSupport.h"

namespace {

using Engine::ScriptedInput;
using Orvanta::Core::GameState;
using Orvanta::Core::GpsCoordinate;
using Orvanta::Map::MapboxCameraFollow;
using Orvanta::Map::MapboxInteractionController;
using Phase = MapboxCameraFollow::ReturnPhase;
using Tests::At;

const std::vector<GpsCoordinate> Route() { return {At(0, 0), At(0, 200), At(100, 200), At(100, 0), At(0, 0)}; }

class MapViewTest : public Tests::MapGestureFixture {
protected:
    void SetUp() override {
        MapGestureFixture::SetUp();
        session = Run(Route(), 2);
        centre = ScreenCentre();
    }
    // One finger moved by 30 pixels and lifted, the coasting run out: registered steps that take the
    // view unless the follow is locked.
    void OneDragStep() {
        ScriptedInput::TouchDown(0, centre);
        runner.RunFrames(1);
        ScriptedInput::TouchMove(0, centre + glm::vec2(0.0f, 30.0f));
        runner.RunFrames(1);
        ScriptedInput::TouchUp(0, centre + glm::vec2(0.0f, 30.0f));
        runner.RunFrames(2);
        ASSERT_TRUE(runner.RunUntil([&] { return !gestures->IsFlinging(); }, 64 * 4));
    }
    void RunSeconds(float seconds) { runner.RunFrames(static_cast<int>(seconds * 64.0f)); }

    std::shared_ptr<Orvanta::Core::RunSession> session;
    glm::vec2 centre{0.0f};
};

TEST_F(MapViewTest, APinchKeepsTheMapPointUnderTheFingersMidpointAsTheyZoomAndMove) {
    struct Step {
        glm::vec2 mid;
        float gap;
    };
    // Off the view's centre, then apart (zoom in), together (zoom out), and with the hand moving.
    const glm::vec2 start = centre + glm::vec2(90.0f, -70.0f);
    const Step steps[] = {{start, 240.0f},
                          {start, 90.0f},
                          {start + glm::vec2(-60.0f, 40.0f), 150.0f},
                          {centre - glm::vec2(100.0f, 120.0f), 300.0f}};
    const GpsCoordinate anchor = *gestures->TryRaycastMapPlane(start);
    const auto place = [&](const Step& s, bool down) {
        const glm::vec2 half{s.gap * 0.5f, 0.0f};
        if (down) {
            ScriptedInput::TouchDown(0, s.mid - half);
            ScriptedInput::TouchDown(1, s.mid + half);
        } else {
            ScriptedInput::TouchMove(0, s.mid - half);
            ScriptedInput::TouchMove(1, s.mid + half);
        }
        runner.RunFrames(1);
    };
    place({start, 120.0f}, true);
    ASSERT_TRUE(gestures->IsPinching());
    float previousHeight = camera->transform().position().y;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.gap);
        place(s, false);
        const float height = camera->transform().position().y;
        EXPECT_NE(height, previousHeight) << "every step zooms";
        previousHeight = height;
        const GpsCoordinate under = *gestures->TryRaycastMapPlane(s.mid);
        EXPECT_NEAR(under.Latitude, anchor.Latitude, 1e-7);
        EXPECT_NEAR(under.Longitude, anchor.Longitude, 1e-7);
    }
    EXPECT_FALSE(follow->IsFollowing()) << "a pinch takes the view";
}

TEST_F(MapViewTest, ALockedFollowIsNeitherTakenByAGestureNorOverriddenByTheAutoReturn) {
    // Locked while following: a drag moves nothing of the follow mode.
    follow->SetIsLocked(true);
    OneDragStep();
    EXPECT_TRUE(follow->IsFollowing());
    EXPECT_TRUE(follow->IsLocked());

    // Locked after the view was taken: the auto-return waits for as long as the lock holds.
    follow->SetIsLocked(false);
    OneDragStep();
    ASSERT_FALSE(follow->IsFollowing());
    follow->SetIsLocked(true);
    RunSeconds(8.0f);
    EXPECT_FALSE(follow->IsFollowing()) << "the auto-return honours the lock";
    EXPECT_TRUE(follow->IsLocked()) << "the auto-return never lifts the lock";

    follow->SetIsLocked(false);
    runner.RunFrames(1);
    EXPECT_TRUE(follow->IsFollowing()) << "once unlocked, the overdue return comes on the next frame";
    EXPECT_EQ(follow->returnPhase(), Phase::Pan);
}

TEST_F(MapViewTest, TheVaultEventKeepsThePlayersViewAndTheGesturesThenTheAutoReturnStillComes) {
    OneDragStep();
    ASSERT_FALSE(follow->IsFollowing());
    hub->TriggerVaultEvent();
    ASSERT_EQ(hub->CurrentState(), GameState::VaultEvent);
    EXPECT_FALSE(follow->IsFollowing()) << "the vault event is part of the run: the view stays where the player put it";
    EXPECT_TRUE(gestures->enabled());

    OneDragStep();  // still a gesture during the vault event
    const float lastStep = gestures->LastInteractionTime();
    EXPECT_FALSE(follow->IsFollowing());
    ASSERT_TRUE(runner.RunUntil([&] { return follow->IsFollowing(); }, 64 * 10));
    EXPECT_NEAR(Engine::Time::time() - lastStep, 5.0f, 0.05f);
    EXPECT_EQ(follow->returnPhase(), Phase::Pan);

    // Leaving the run's states is what switches following back on at once.
    OneDragStep();
    ASSERT_FALSE(follow->IsFollowing());
    hub->FinishVaultEvent();
    ASSERT_EQ(hub->CurrentState(), GameState::InRun);
    EXPECT_FALSE(follow->IsFollowing());
    hub->PauseRun();
    EXPECT_TRUE(follow->IsFollowing());
    EXPECT_EQ(follow->returnPhase(), Phase::None);
}

class MapVaultEventTest : public Tests::RunFixture {
protected:
    void SetUp() override {
        Tests::RunFixture::SetUp();
        map = &Engine::GameObject::Create("Map").AddComponent<Engine::TileMap>();
        map->SetView({Tests::BaseLatitude, Tests::BaseLongitude}, 17.0f);
    }
    double TargetDistanceTo(const Orvanta::Map::MapboxPlayerMarker& marker, const GpsCoordinate& p) {
        double lat = 0, lon = 0;
        EXPECT_TRUE(marker.TryGetMapTargetPosition(lat, lon));
        return Orvanta::Map::HaversineMeters(lat, lon, p.Latitude, p.Longitude);
    }
    Engine::TileMap* map = nullptr;
};

TEST_F(MapVaultEventTest, TheDotLeavesTheRouteAloneDuringTheVaultEventAndSnapsAgainAfterIt) {
    auto& marker = Engine::GameObject::Create("PlayerMarker").AddComponent<Orvanta::Map::MapboxPlayerMarker>();
    marker.SetEnabled(false);
    marker.locationService = gps;
    marker.map = map;
    marker.SetEnabled(true);
    runner.RunFrames(1);
    Run(Route(), 2);
    Fix(10.0, 50.0);  // 10 m north of the first leg
    const GpsCoordinate fix = At(10.0, 50.0);
    ASSERT_NEAR(TargetDistanceTo(marker, fix), 8.5, 0.02) << "in the run the dot is pulled onto the route";

    hub->TriggerVaultEvent();
    ASSERT_EQ(hub->CurrentState(), GameState::VaultEvent);
    EXPECT_NEAR(TargetDistanceTo(marker, fix), 0.0, 1e-6) << "no snap during the vault event";

    hub->FinishVaultEvent();
    ASSERT_EQ(hub->CurrentState(), GameState::InRun);
    EXPECT_NEAR(TargetDistanceTo(marker, fix), 8.5, 0.02);
}

TEST_F(MapVaultEventTest, TheVaultTurnsFromNorthTowardsEastForPositiveOffsets) {
    const Tests::DrawnFrames drawn;  // the route's visuals are placed when a frame is drawn
    auto& object = Engine::GameObject::Create("RouteVisualizer", &Engine::GameObject::Create("MapView"));
    object.SetActive(false);
    auto& visuals = object.AddComponent<Orvanta::Map::RouteVisualizer>();
    visuals.map = map;
    visuals.vaultModelAsset = [](Engine::GameObject* parent) {
        Engine::GameObject& root = Engine::GameObject::Create("SafeBox(Clone)", parent);
        Engine::CreatePrimitive(Engine::PrimitiveType::Cube, &root);
        return &root;
    };
    object.SetActive(true);
    runner.RunFrames(1);
    Run(Route(), 2);

    // The world directions of north and east at the vault, as the map lays them out.
    const GpsCoordinate vaultAt = Route()[2];
    const glm::vec3 p = Orvanta::Map::GpsToWorld(*map, vaultAt.Latitude, vaultAt.Longitude, 0.0f);
    const auto towards = [&](double north, double east) {
        const GpsCoordinate q = At(100.0 + north, 200.0 + east);
        return glm::normalize(Orvanta::Map::GpsToWorld(*map, q.Latitude, q.Longitude, 0.0f) - p);
    };
    struct Case {
        float offset;
        glm::vec3 facing;
    };
    const float r = std::sqrt(0.5f);
    for (const Case& c :
         {Case{0.0f, towards(10, 0)}, Case{90.0f, towards(0, 10)}, Case{-90.0f, towards(0, -10)},
          Case{45.0f, glm::normalize(towards(10, 0) * r + towards(0, 10) * r)}, Case{180.0f, towards(-10, 0)}}) {
        SCOPED_TRACE(c.offset);
        visuals.vaultRotationOffsetY = c.offset;
        runner.RunFrames(1);
        const glm::vec3 forward = visuals.VaultTransform()->transform().forward();
        EXPECT_NEAR(forward.x, c.facing.x, 1e-4f);
        EXPECT_NEAR(forward.y, 0.0f, 1e-4f) << "the turn is about the vertical axis";
        EXPECT_NEAR(forward.z, c.facing.z, 1e-4f);
    }
}

}  // namespace
