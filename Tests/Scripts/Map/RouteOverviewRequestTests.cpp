// The route overview's image request over real HTTP against a loopback static-images server:
// none without a token, a close while the answer hangs, and the time-out that ends a hanging
// request in the drawn picture.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/RawImage.h"
#include "Scripts/Core/AppSecrets.h"
#include "Scripts/Map/MinimapOverlayController.h"
#include "Tests/Support/LoopbackServer.h"
#include "Tests/Support/RunTestSupport.h"

namespace {

using Orvanta::Core::AppSecrets;
using Orvanta::Map::MinimapOverlayController;
using Tests::At;
using Tests::ScriptedAnswer;

// A new fixture is built for each test, so the server's request count starts at zero. Frames are
// stepped by hand while the server and the time-out run on real time, which is why the waits mix
// steps with short sleeps.
class RouteOverviewRequestTest : public Tests::RunFixture {
protected:
    void SetUp() override {
        // A token left in the shell's environment could otherwise stand in for the empty one
        // passed to Open, and the test without a token would send a request. The instance is reset
        // after the variables are gone, so nothing read earlier stays.
        for (const auto& var : AppSecrets::EnvVars()) unsetenv(var.Name);
        AppSecrets::ResetInstance();
        RunFixture::SetUp();
        MinimapOverlayController::SetStaticImagesBaseUrl(server.BaseUrl());
        // The base URL and the time-out are static and outlast a controller, so TearDown has to
        // put both back.
        MinimapOverlayController::SetRequestTimeoutSeconds(0.3);
    }
    void TearDown() override {
        MinimapOverlayController::SetStaticImagesBaseUrl("");
        MinimapOverlayController::SetRequestTimeoutSeconds(0);
        RunFixture::TearDown();
        AppSecrets::ResetInstance();
        Engine::ResetForTests();
    }

    // The controller with its panel and picture, as the scene builds it, on a loop in its Approach.
    MinimapOverlayController& Open(const std::string& token) {
        Engine::GameObject& root = Engine::GameObject::Create("Overview", nullptr, Engine::TransformKind::Rect);
        // The root stays inactive while the component is added and its fields are set, so it
        // becomes active with its panel, picture and token in place.
        root.SetActive(false);
        panel = &Engine::GameObject::Create("Panel", &root, Engine::TransformKind::Rect)
                     .AddComponent<Engine::CanvasGroup>();
        image =
            &Engine::GameObject::Create("Preview", &root, Engine::TransformKind::Rect).AddComponent<Engine::RawImage>();
        auto& controller = root.AddComponent<MinimapOverlayController>();
        controller.overviewPanel = panel;
        controller.routePreviewImage = image;
        controller.mapboxAccessToken = token;
        root.SetActive(true);
        Run({At(0, 0), At(300, 0), At(300, 300), At(0, 300), At(0, 0)}, 2);
        controller.OpenOverview();
        return controller;
    }
    // Checks before each step, so a condition that already holds costs no frame, and once more at
    // the end, so one that comes true in the last step still counts. The default of 2000 frames at
    // 0.5 ms or more each gives at least 1 s, over three times the 0.3 s time-out.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int frame = 0; frame < maxFrames && !done(); ++frame) {
            runner.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done();
    }

    Tests::LoopbackServer server;
    Engine::LogCapture logs;
    // Both pointers are borrowed from objects made in Open and are null until it has run.
    Engine::CanvasGroup* panel = nullptr;
    Engine::RawImage* image = nullptr;
};

TEST_F(RouteOverviewRequestTest, WithoutATokenNothingIsAskedAndThePictureIsDrawn) {
    MinimapOverlayController& controller = Open("");
    ASSERT_TRUE(StepUntil([&] { return controller.IsReadyToCloseByTap(); }));
    EXPECT_EQ(server.RequestCount(), 0u);
    ASSERT_TRUE(controller.OwnedTexture());
    EXPECT_EQ(image->texture(), controller.OwnedTexture());
    EXPECT_FLOAT_EQ(panel->alpha(), 1.0f);
}

TEST_F(RouteOverviewRequestTest, AHangingAnswerEndsAtTheTimeOutInTheDrawnPicture) {
    server.SetDefaultAnswer(ScriptedAnswer::Hang());
    MinimapOverlayController& controller = Open("mb-token");
    ASSERT_TRUE(StepUntil([&] { return controller.IsReadyToCloseByTap(); })) << logs.Joined();
    EXPECT_EQ(server.RequestCount(), 1u);
    ASSERT_TRUE(controller.OwnedTexture());
    EXPECT_EQ(controller.OwnedTexture()->width(), 1024) << "the drawn fallback";
    EXPECT_TRUE(logs.Contains("[MinimapOverlay] Static image failed: ")) << logs.Joined();
    // Zero means the default wait, not an instant time-out.
    MinimapOverlayController::SetRequestTimeoutSeconds(0);
    EXPECT_DOUBLE_EQ(MinimapOverlayController::RequestTimeoutSeconds(), 20.0) << "the game's own wait";
}

TEST_F(RouteOverviewRequestTest, ClosingWhileTheAnswerHangsNeverFadesInAndShowsNothing) {
    server.SetDefaultAnswer(ScriptedAnswer::Hang());
    MinimapOverlayController& controller = Open("mb-token");
    // Waits until the request has reached the server, so the close falls in the middle of it and
    // not before it is sent.
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 1; }));
    controller.CloseOverview();
    EXPECT_FALSE(controller.IsOpen());
    // IsOpen turns false at once, but the panel may take some frames to stop blocking raycasts,
    // here at most 64.
    ASSERT_TRUE(StepUntil([&] { return !panel->blocksRaycasts(); }, 64)) << "the close sequence hides the panel";
    // Well past the time-out at which the open sequence would have gone on to draw and fade in.
    for (int frame = 0; frame < 200; ++frame) {
        // 200 frames of at least 5 ms make 1 s or more against a time-out of 0.3 s. The panel is
        // checked in every frame, so even a short flash would be caught.
        runner.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(5000));
        ASSERT_FLOAT_EQ(panel->alpha(), 0.0f) << "frame " << frame;
        ASSERT_FALSE(panel->blocksRaycasts()) << "frame " << frame;
    }
    EXPECT_FALSE(controller.IsReadyToCloseByTap());
    EXPECT_FALSE(controller.OwnedTexture()) << "the dropped request shows nothing";
    EXPECT_FALSE(logs.Contains("[MinimapOverlay] Static image failed: ")) << logs.Joined();
}

}  // namespace
