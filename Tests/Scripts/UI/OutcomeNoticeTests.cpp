// The outcome line: what the hub's route failure, the pursuit's forced end and a feedback report
// post, how long it stays, and that it never takes a touch.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Core/Scene.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/PolicePresenceService.h"
#include "Scripts/UI/OutcomeNotice.h"

namespace {

using Orvanta::UI::OutcomeNotice;

// Loads a scene with the hub, the police service and one notice, then checks the notice's text and
// alpha as time passes. Lines arrive by two routes, a direct static Post or an event raised on one
// of the two services, and both end in the same label and group. Loading and one step have to come
// before the instance is fetched. The engine is reset around each of these tests because the
// notice and the services are reached through static instances.
class OutcomeNoticeTest : public ::testing::Test {
protected:
    static constexpr int SceneIndex = 7;
    // A quarter second is exact in binary, so seconds turn into frame counts without rounding
    // drift: four frames make one second.
    static constexpr float Dt = 0.25f;

    void SetUp() override {
        Engine::ResetForTests();
        runner = std::make_unique<Engine::HeadlessRunner>(Dt);
        Engine::SceneManager::RegisterScene(SceneIndex, "Notice", [] {
            Engine::GameObject::Create("GameManager").AddComponent<Orvanta::Core::GameManager>();
            Engine::GameObject::Create("Police").AddComponent<Orvanta::Core::PolicePresenceService>();
            Engine::GameObject& canvas = Engine::GameObject::Create("NoticeCanvas");
            auto& group = canvas.AddComponent<Engine::CanvasGroup>();
            auto& label = Engine::GameObject::Create("Label", &canvas).AddComponent<Engine::Text>();
            auto& notice = canvas.AddComponent<OutcomeNotice>();
            notice.label = &label;
            notice.group = &group;
        });
        runner->LoadScene(SceneIndex);
        runner->Step();
        notice = OutcomeNotice::Instance();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer unchecked.
        ASSERT_NE(notice, nullptr);
    }
    void TearDown() override {
        // The runner goes first, then the engine state, so the next test starts without this
        // scene's objects.
        runner.reset();
        Engine::ResetForTests();
    }

    float Alpha() const { return notice->group->alpha(); }

    std::unique_ptr<Engine::HeadlessRunner> runner;
    OutcomeNotice* notice = nullptr;
};

TEST_F(OutcomeNoticeTest, StartsHiddenShowsALineForItsTimeThenFadesAndNeverTakesATouch) {
    EXPECT_EQ(Alpha(), 0.0f);
    OutcomeNotice::Post("No route: the routing service answered HTTP 403.");
    EXPECT_EQ(notice->label->text(), "No route: the routing service answered HTTP 403.");
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_FALSE(notice->group->blocksRaycasts());
    // One frame short of the full time. A visible time of 4 s, for example, would give 16 - 1 = 15
    // frames, or 3.75 s.
    runner->RunFrames(static_cast<int>(notice->visibleSeconds / Dt) - 1);
    EXPECT_EQ(Alpha(), 1.0f) << "still there just before its time is up";
    // Covers the frame left over and the whole fade, with up to a second to spare.
    runner->RunFrames(static_cast<int>((notice->fadeSeconds + 1.0f) / Dt));
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_TRUE(notice->Shown().empty());
}

TEST_F(OutcomeNoticeTest, ANewLineReplacesTheShownOneAndStartsItsTimeAgain) {
    OutcomeNotice::Post("first");
    // Stops two frames early. The four frames after the second post then pass the end of the first
    // line's time, so full alpha proves the time began anew.
    runner->RunFrames(static_cast<int>(notice->visibleSeconds / Dt) - 2);
    OutcomeNotice::Post("second");
    runner->RunFrames(4);
    EXPECT_EQ(notice->Shown(), "second");
    EXPECT_EQ(Alpha(), 1.0f);
}

TEST_F(OutcomeNoticeTest, TheHubsRouteFailureAndThePursuitsForcedEndAreSaid) {
    Orvanta::Core::GameManager::Instance()->OnRouteFailed.Invoke("GPS not ready. Please wait for a fix and try again.");
    EXPECT_EQ(notice->Shown(), "GPS not ready. Please wait for a fix and try again.");
    // This event carries no text, so the wording comes from the notice. It also replaces the
    // failure line that is still showing.
    Orvanta::Core::PolicePresenceService::Instance()->OnRunForcedEnd.Invoke();
    EXPECT_EQ(notice->Shown(), "Caught");
}

// Uses no fixture, so no notice exists. Post has to cope with that and must not create one.
TEST(OutcomeNoticeWithoutOne, PostingDoesNothing) {
    Engine::ResetForTests();
    OutcomeNotice::Post("nobody sees this");
    EXPECT_EQ(OutcomeNotice::Instance(), nullptr);
}

}  // namespace
