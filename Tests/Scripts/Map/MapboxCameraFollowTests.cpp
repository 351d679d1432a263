// The camera follow: its pose, the first-fix snap (also when the map becomes ready later), the
// steady follow, the return after a gesture in two phases, and the state rule.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/Time.h"
#include "Scripts/Map/MapboxCameraFollow.h"
#include "Tests/Support/RunTestSupport.h"

namespace {

using Orvanta::Core::GameState;
using Orvanta::Map::MapboxCameraFollow;
using Phase = MapboxCameraFollow::ReturnPhase;
using Tests::At;

// Drives the follow component with hand-raised location events and compares the map's centre and
// the camera's pose after a known number of frames. SetUp leaves the map without a frame, so each
// test decides whether a fix arrives before or after the map is ready. A test that needs a ready
// map therefore runs one frame first. Fixes reach the component through gps, and run states
// through the hub.
class CameraFollowTest : public Tests::RunFixture {
protected:
    void SetUp() override {
        Tests::RunFixture::SetUp();
        map = &Engine::GameObject::Create("Map").AddComponent<Engine::TileMap>();
        map->SetView({1.0, 1.0}, 17.0f);
        auto& cameraObject = Engine::GameObject::Create("Camera");
        cameraObject.transform().SetPosition({0.0f, 500.0f, 0.0f});
        camera = &cameraObject.AddComponent<Engine::Camera>();
        camera->isMainCamera = true;
        follow = &cameraObject.AddComponent<MapboxCameraFollow>();
        // The component is switched off while its references are set, so that switching it on
        // again happens with the location service and the map in place.
        follow->SetEnabled(false);
        follow->locationService = gps;
        follow->map = map;
        follow->SetEnabled(true);
    }
    glm::vec3 CameraPosition() const { return camera->gameObject().transform().position(); }

    Engine::TileMap* map = nullptr;
    Engine::Camera* camera = nullptr;
    MapboxCameraFollow* follow = nullptr;
};

TEST_F(CameraFollowTest, PosesTheMainCameraAtItsHeightLookingAtTheOrigin) {
    EXPECT_EQ(follow->mapCamera.Get(), camera);
    // The camera stands back by height × tan(tilt): 500 × tan 20° = 181.985. The height itself
    // does not depend on the tilt.
    EXPECT_NEAR(CameraPosition().z, -181.985f, 1e-3f);
    EXPECT_NEAR(CameraPosition().y, 500.0f, 1e-3f);
    const glm::vec3 forward = camera->gameObject().transform().forward();
    const float t = -CameraPosition().y / forward.y;
    EXPECT_NEAR(CameraPosition().z + forward.z * t, 0.0f, 1e-2f) << "the line of sight meets the origin";

    follow->viewTiltDegrees = 0.0f;
    runner.RunFrames(1);
    EXPECT_NEAR(CameraPosition().z, 0.0f, 1e-6f);
    EXPECT_NEAR(camera->gameObject().transform().forward().y, -1.0f, 1e-6f);
}

TEST_F(CameraFollowTest, AFixBeforeTheMapIsReadyIsSnappedToWhenItBecomesReadyThenFollowedSmoothly) {
    const Orvanta::Core::GpsCoordinate first = At(0.0, 0.0);
    gps->OnLocationUpdated.Invoke(first.Latitude, first.Longitude);
    EXPECT_FALSE(follow->SnappedToFirstFix());
    runner.RunFrames(1);
    EXPECT_TRUE(follow->SnappedToFirstFix());
    EXPECT_EQ(map->CenterLatitudeLongitude().latitude, first.Latitude);

    const Orvanta::Core::GpsCoordinate next = At(100.0, 0.0);
    gps->OnLocationUpdated.Invoke(next.Latitude, next.Longitude);
    runner.RunFrames(1);
    // The share of the remaining way covered in one frame. At 1/64 s it is 1 - exp(-2.5 / 64),
    // about 0.038, so of 100 m the map covers some 3.8 m. In this form the pace does not depend on
    // the frame rate.
    const double k = 1.0 - std::exp(-2.5 * Engine::Time::deltaTime());
    EXPECT_NEAR(map->CenterLatitudeLongitude().latitude, first.Latitude + k * (next.Latitude - first.Latitude), 1e-12);
    EXPECT_EQ(map->Zoom(), 17.0f);
}

TEST_F(CameraFollowTest, ATinyDifferenceChangesNothing) {
    runner.RunFrames(1);
    // This first fix uses up the snap, so the next one goes through the steady follow. It lies
    // 1e-9° away, about a tenth of a millimetre.
    gps->OnLocationUpdated.Invoke(1.0, 1.0);
    const Engine::LatLon c = map->CenterLatitudeLongitude();
    gps->OnLocationUpdated.Invoke(c.latitude + 1e-9, c.longitude);
    runner.RunFrames(1);
    EXPECT_EQ(map->CenterLatitudeLongitude().latitude, c.latitude);
}

TEST_F(CameraFollowTest, ReturnsInTwoPhasesAfterAGestureAndTheLockHoldsTheMode) {
    runner.RunFrames(1);
    gps->OnLocationUpdated.Invoke(1.0, 1.0);
    follow->SetIsFollowing(false);
    map->SetView({1.01, 1.0}, 17.0f);
    follow->ApplyViewHeight(300.0f);
    runner.RunFrames(5);
    EXPECT_EQ(map->CenterLatitudeLongitude().latitude, 1.01) << "not following: the map stays";

    follow->SetIsLocked(true);
    // A request made under the lock is dropped, not kept for later, so it has to be repeated after
    // unlocking.
    follow->SetIsFollowing(true);
    EXPECT_FALSE(follow->IsFollowing());
    follow->SetIsLocked(false);
    follow->SetIsFollowing(true);
    EXPECT_EQ(follow->returnPhase(), Phase::Pan);
    // Both loops share this count. The limits turn a phase that never ends into a failed
    // expectation instead of an endless test.
    int frames = 0;
    while (follow->returnPhase() == Phase::Pan && frames++ < 1000) runner.RunFrames(1);
    EXPECT_EQ(follow->returnPhase(), Phase::Zoom);
    EXPECT_LT(std::fabs(map->CenterLatitudeLongitude().latitude - 1.0), MapboxCameraFollow::PanArrivalThreshold);
    while (follow->returnPhase() == Phase::Zoom && frames++ < 2000) runner.RunFrames(1);
    EXPECT_EQ(follow->returnPhase(), Phase::None);
    // The height changed to 300 by hand is restored exactly, not just approached.
    EXPECT_EQ(CameraPosition().y, 500.0f);
}

TEST_F(CameraFollowTest, LeavingTheRunSwitchesFollowingBackOnWithoutTheReturn) {
    runner.RunFrames(1);  // the state rule is subscribed at start
    follow->SetIsFollowing(false);
    hub->OnStateChanged.Invoke(GameState::InRun);
    EXPECT_FALSE(follow->IsFollowing());
    hub->OnStateChanged.Invoke(GameState::Paused);
    EXPECT_TRUE(follow->IsFollowing());
    EXPECT_EQ(follow->returnPhase(), Phase::None);
}

}  // namespace
