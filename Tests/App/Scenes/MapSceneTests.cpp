// The Game scene's map view as the application builds it: the tile source from --tile-url, the
// offline ground without one and without secrets (quietly), the shipped models on the map, and
// the helicopter search wired to its markers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "App/Scenes/MapScene.h"
#include "App/Scenes/Scenes.h"
#include "Engine/IO/Paths.h"
#include "Scripts/Core/AppSecrets.h"
#include "Scripts/UI/PoliceCarMarker.h"
#include "Scripts/UI/PoliceHelicopterVisual.h"
#include "Tests/Scripts/Core/Pursuit/PursuitFixture.h"

namespace {

namespace MapScene = Orvanta::App::MapScene;
using Orvanta::SpecialEvents::HelicopterController;

// Builds the Game scene with no access token in the environment, so the results do not depend on
// the machine's settings. The token is put back afterwards for other tests in the process.
class MapSceneTest : public PursuitTest::PursuitFixture {
protected:
    void SetUp() override {
        PursuitFixture::SetUp();
        // The value is copied into a string before the variable is removed, because the pointer
        // from getenv may no longer be valid after unsetenv.
        if (const char* token = std::getenv("MAPBOX_ACCESS_TOKEN")) _token = token;
        unsetenv("MAPBOX_ACCESS_TOKEN");
        // Comes after the removal, so that secrets loaded earlier in the process, with the token,
        // are not used again.
        Orvanta::Core::AppSecrets::ResetInstance();
        Engine::Paths::SetAssetsPath(ORVANTA_ASSETS_DIR);
    }
    void TearDown() override {
        // The option is static and would otherwise carry over into the next test's map.
        MapScene::SetTileUrlOption("");
        _run.reset();
        // Runs only if the variable was set before, and otherwise leaves it unset. The secrets are
        // reset after it so that they are not kept from the time without a token.
        if (_token) setenv("MAPBOX_ACCESS_TOKEN", _token->c_str(), 1);
        Orvanta::Core::AppSecrets::ResetInstance();
        PursuitFixture::TearDown();
    }
    // A tile URL option has to be set before this call, since the map gets its source while the
    // scene is built.
    void LoadGame() {
        Engine::SceneManager::RegisterScene(Orvanta::App::GameSceneIndex, "Game", Orvanta::App::BuildGameScene);
        _run = std::make_unique<Engine::HeadlessRunner>(1.0f / 8.0f);
        _run->LoadScene(Orvanta::App::GameSceneIndex);
        _run->Step();
    }
    // Dereferences the search result unchecked, so it may only be called after LoadGame.
    static Engine::TileMap& Map() { return *Engine::FindFirstObjectByType<Engine::TileMap>(); }

private:
    // Empty optional means the variable was not set, which differs from a variable set to an empty
    // string.
    std::optional<std::string> _token;
    std::unique_ptr<Engine::HeadlessRunner> _run;
};

TEST_F(MapSceneTest, TheMapTakesTheTileUrlAndTheModelsAndTheSearchAreWired) {
    // A loopback address keeps the test from asking a public tile server.
    MapScene::SetTileUrlOption("http://127.0.0.1:9/{z}/{x}/{y}.png");
    LoadGame();
    EXPECT_EQ(Map().settings.source.urlTemplate, "http://127.0.0.1:9/{z}/{x}/{y}.png");

    const auto* police = Engine::FindFirstObjectByType<Orvanta::UI::PoliceCarMarker>();
    ASSERT_NE(police, nullptr);
    ASSERT_TRUE(police->carTransform);
    EXPECT_NE(police->carTransform->transform().Find("Body"), nullptr) << "the shipped car, not a stand-in";
    EXPECT_EQ(police->redLightPoint->name(), "RedLightPoint");
    EXPECT_EQ(police->blueLightPoint->name(), "BlueLightPoint");

    const auto* helicopter = Engine::FindFirstObjectByType<HelicopterController>();
    ASSERT_NE(helicopter, nullptr);
    ASSERT_TRUE(helicopter->marker);
    EXPECT_TRUE(helicopter->playerMarker);
    EXPECT_TRUE(helicopter->IsAvailableForTier(Orvanta::Core::MissionTier::DemoRun));
    Engine::GameObject* heli = helicopter->marker->heliTransform.Get();
    ASSERT_NE(heli, nullptr);
    EXPECT_FALSE(heli->activeSelf()) << "hidden until a search";
    const auto* visual = heli->GetComponent<Orvanta::UI::PoliceHelicopterVisual>();
    ASSERT_NE(visual, nullptr);
    EXPECT_TRUE(visual->IsReady());
    EXPECT_NE(visual->MainHub(), nullptr);
    EXPECT_NE(visual->TailHub(), nullptr);
}

TEST_F(MapSceneTest, WithoutATemplateOrSecretsTheMapIsOfflineAndSaysNothingAboutSecrets) {
    // Created before LoadGame, because a complaint about secrets would be logged while the scene
    // is being built.
    Engine::LogCapture log;
    LoadGame();
    EXPECT_TRUE(Map().settings.source.IsOffline());
    EXPECT_FALSE(log.Contains("[AppSecrets]")) << log.Joined();
}

}  // namespace
