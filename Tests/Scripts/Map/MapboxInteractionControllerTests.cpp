// Touch gestures on the map: a drag keeps the grabbed point under the finger and coasts after a
// fast release, a pinch moves the camera within its limits about the fingers' midpoint, a pinch
// without a map point or a distance to measure never starts, and the follow returns five seconds
// after the last gesture step; only during a run.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Scripts/Map/MapPlacement.h"
#include "Scripts/Map/MapboxCameraFollow.h"
#include "Scripts/Map/MapboxInteractionController.h"
#include "Tests/Scripts/Map/MapGestureFixture.h"
#include "Tests/Support/RunTestSupport.h"

namespace {

using Engine::ScriptedInput;
using Orvanta::Map::MapboxCameraFollow;
using Orvanta::Map::MapboxInteractionController;
using Tests::At;

class GestureTest : public Tests::MapGestureFixture {
protected:
    void SetUp() override {
        MapGestureFixture::SetUp();
        Run({At(0, 0), At(1000, 0)});
        centre = ScreenCentre();
    }
    Engine::LatLon MapCentre() const { return map->CenterLatitudeLongitude(); }
    // A drag by `step` pixels per frame for `frames` frames, then the finger lifted (and gone).
    void Drag(glm::vec2 from, glm::vec2 step, int frames) {
        ScriptedInput::TouchDown(0, from);
        runner.RunFrames(1);
        for (int i = 1; i <= frames; ++i) {
            ScriptedInput::TouchMove(0, from + step * static_cast<float>(i));
            runner.RunFrames(1);
        }
        ScriptedInput::TouchUp(0, from + step * static_cast<float>(frames));
        runner.RunFrames(2);
    }

    glm::vec2 centre{0.0f};
};

TEST_F(GestureTest, OnlyDuringARunAndWithTheTargetFrameRate) {
    EXPECT_TRUE(gestures->enabled());
    EXPECT_EQ(Engine::Time::targetFrameRate(), 120);
    EXPECT_GE(camera->farClipPlane, 3000.0f);
    hub->PauseRun();
    EXPECT_FALSE(gestures->enabled());
    hub->ResumeRun();
    EXPECT_TRUE(gestures->enabled());
}

TEST_F(GestureTest, ADragKeepsTheGrabbedPointUnderTheFingerAndTakesTheViewFromTheFollow) {
    const glm::vec2 from = centre + glm::vec2(40.0f, -60.0f);
    const Orvanta::Core::GpsCoordinate grabbed = *gestures->TryRaycastMapPlane(from);
    ScriptedInput::TouchDown(0, from);
    runner.RunFrames(1);
    EXPECT_TRUE(gestures->IsPanning());
    EXPECT_TRUE(follow->IsFollowing()) << "grabbing is not yet an interaction";
    const glm::vec2 to = from + glm::vec2(-120.0f, 200.0f);
    ScriptedInput::TouchMove(0, to);
    runner.RunFrames(1);
    const Orvanta::Core::GpsCoordinate under = *gestures->TryRaycastMapPlane(to);
    EXPECT_NEAR(under.Latitude, grabbed.Latitude, 1e-7);
    EXPECT_NEAR(under.Longitude, grabbed.Longitude, 1e-7);
    EXPECT_FALSE(follow->IsFollowing());
    EXPECT_EQ(follow->returnPhase(), MapboxCameraFollow::ReturnPhase::None);
    ScriptedInput::TouchUp(0, to);
    runner.RunFrames(1);
}

TEST_F(GestureTest, ATouchAboveTheHorizonStartsNoDrag) {
    gestures->cameraFollow = nullptr;
    follow->SetEnabled(false);
    // Looking 10 degrees below the horizon: the upper part of the view sees the sky.
    camera->transform().SetRotation(glm::angleAxis(glm::radians(10.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    const glm::vec2 sky{centre.x, camera->pixelHeight() * 0.95f};
    EXPECT_FALSE(gestures->TryRaycastMapPlane(sky).has_value());
    const Engine::LatLon before = MapCentre();
    Drag(sky, {0.0f, -5.0f}, 4);
    EXPECT_FALSE(gestures->IsFlinging());
    EXPECT_EQ(MapCentre().latitude, before.latitude);
}

TEST_F(GestureTest, AFastReleaseCoastsAndTheFollowReturnsFiveSecondsAfterTheLastStep) {
    Drag(centre, {0.0f, -2.0f}, 3);  // slow: no coasting
    EXPECT_FALSE(gestures->IsFlinging());

    Drag(centre, {0.0f, -60.0f}, 4);
    EXPECT_TRUE(gestures->IsFlinging());
    const double coastStart = MapCentre().latitude;
    runner.RunFrames(2);
    EXPECT_NE(MapCentre().latitude, coastStart) << "the map coasts on";
    ASSERT_TRUE(runner.RunUntil([&] { return !gestures->IsFlinging(); }, 64 * 10));
    const float stoppedAt = Engine::Time::time();
    EXPECT_FALSE(follow->IsFollowing());
    ASSERT_TRUE(runner.RunUntil([&] { return follow->IsFollowing(); }, 64 * 10));
    EXPECT_GT(Engine::Time::time() - gestures->LastInteractionTime(), 5.0f);
    EXPECT_NEAR(Engine::Time::time() - stoppedAt, 5.0f, 0.05f) << "counted from the end of the coasting";
    EXPECT_EQ(follow->returnPhase(), MapboxCameraFollow::ReturnPhase::Pan);
}

TEST_F(GestureTest, AFastDragHeldStillBeforeTheReleaseDoesNotCoast) {
    gestures->cameraFollow = nullptr;  // the follow would move the map back; only the gesture moves it here
    follow->SetEnabled(false);
    struct Case {
        const char* name;
        int heldFrames;  // frames the finger rests after the fast movement, before it lifts
        bool coasts;
    };
    for (const Case& c : {Case{"released while moving", 0, true}, Case{"held for one frame", 1, false},
                          Case{"held for a second", 64, false}}) {
        SCOPED_TRACE(c.name);
        const glm::vec2 to = centre + glm::vec2(0.0f, -240.0f);
        ScriptedInput::TouchDown(0, centre);
        runner.RunFrames(1);
        for (int i = 1; i <= 4; ++i) {
            ScriptedInput::TouchMove(0, centre + glm::vec2(0.0f, -60.0f * static_cast<float>(i)));
            runner.RunFrames(1);
        }
        runner.RunFrames(c.heldFrames);
        EXPECT_FALSE(gestures->IsFlinging()) << "a finger on the map holds it";
        ScriptedInput::TouchUp(0, to);
        runner.RunFrames(1);  // the release frame: the lifted finger no longer counts
        EXPECT_EQ(gestures->IsFlinging(), c.coasts);
        const double releasedAt = MapCentre().latitude;
        runner.RunFrames(64);
        EXPECT_EQ(MapCentre().latitude != releasedAt, c.coasts);
        ASSERT_TRUE(runner.RunUntil([&] { return !gestures->IsFlinging(); }, 64 * 10));
    }
}

TEST_F(GestureTest, PinchingMovesTheCameraWithinItsLimits) {
    struct Case {
        float startGap, endGap;
        float expectedHeight;
    };
    // From 500: apart x2 halves the height; apart x100 stops at 80; together /100 stops at 1000.
    for (const Case& c : {Case{100.0f, 200.0f, 250.0f}, Case{10.0f, 1000.0f, 80.0f}, Case{1000.0f, 10.0f, 1000.0f}}) {
        SCOPED_TRACE(c.endGap);
        follow->ApplyViewHeight(500.0f);
        ScriptedInput::TouchDown(0, centre - glm::vec2(c.startGap / 2.0f, 0.0f));
        ScriptedInput::TouchDown(1, centre + glm::vec2(c.startGap / 2.0f, 0.0f));
        runner.RunFrames(1);
        ASSERT_TRUE(gestures->IsPinching());
        ScriptedInput::TouchMove(0, centre - glm::vec2(c.endGap / 2.0f, 0.0f));
        ScriptedInput::TouchMove(1, centre + glm::vec2(c.endGap / 2.0f, 0.0f));
        runner.RunFrames(1);
        EXPECT_NEAR(camera->transform().position().y, c.expectedHeight, 0.01f);
        ScriptedInput::TouchUp(0, centre);
        ScriptedInput::TouchUp(1, centre);
        runner.RunFrames(1);
    }
}

TEST_F(GestureTest, APinchStartsOnlyWithAMapPointAndAGapToMeasure) {
    // Fingers less than a pixel apart: no pinch, however long they stay.
    ScriptedInput::TouchDown(0, centre);
    ScriptedInput::TouchDown(1, centre + glm::vec2(0.5f, 0.0f));
    runner.RunFrames(3);
    EXPECT_FALSE(gestures->IsPinching());
    ScriptedInput::TouchUp(0, centre);
    ScriptedInput::TouchUp(1, centre);
    runner.RunFrames(1);

    // A real pinch first, so a stale anchor exists.
    ScriptedInput::TouchDown(0, centre - glm::vec2(50.0f, 0.0f));
    ScriptedInput::TouchDown(1, centre + glm::vec2(50.0f, 0.0f));
    runner.RunFrames(1);
    ASSERT_TRUE(gestures->IsPinching());
    // Fingers that come closer than a pixel are ignored, the measured gap kept.
    ScriptedInput::TouchMove(0, centre);
    ScriptedInput::TouchMove(1, centre + glm::vec2(0.5f, 0.0f));
    runner.RunFrames(1);
    EXPECT_FLOAT_EQ(gestures->PrevPinchDist(), 100.0f);
    ScriptedInput::TouchUp(0, centre);
    ScriptedInput::TouchUp(1, centre);
    runner.RunFrames(1);

    // A pinch whose midpoint sees the sky does not start, so it cannot pull the map to the old anchor.
    gestures->cameraFollow = nullptr;
    follow->SetEnabled(false);
    camera->transform().SetRotation(glm::angleAxis(glm::radians(10.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    const glm::vec2 sky{centre.x, camera->pixelHeight() * 0.95f};
    const Engine::LatLon before = MapCentre();
    ScriptedInput::TouchDown(0, sky - glm::vec2(50.0f, 0.0f));
    ScriptedInput::TouchDown(1, sky + glm::vec2(50.0f, 0.0f));
    runner.RunFrames(1);
    EXPECT_FALSE(gestures->IsPinching());
    ScriptedInput::TouchMove(0, sky - glm::vec2(50.0f, 300.0f));
    ScriptedInput::TouchMove(1, sky + glm::vec2(50.0f, -300.0f));
    runner.RunFrames(1);
    EXPECT_EQ(MapCentre().latitude, before.latitude);
    EXPECT_EQ(MapCentre().longitude, before.longitude);
}

}  // namespace
