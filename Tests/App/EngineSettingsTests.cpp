/*
 * Checks that ApplyEngineSettings hands the game's own values to the engine: the data folder's
 * name, the places where assets are looked for, and the user agent of web requests. The tests
 * apply the settings and then read the outcome through the engine's own calls; those about paths
 * call Paths::Reset in between. The settings are static and outlive a test, so TearDown puts
 * neutral values back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "App/EngineSettings.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/IO/Paths.h"
#include "Engine/IO/Resources.h"
#include "Engine/Web/WebClient.h"
#include "Engine/Web/WebRequest.h"
#include "Tests/Support/LoopbackServer.h"
#include "Tests/Support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class EngineSettingsTest : public ::testing::Test {
protected:
    void TearDown() override {
        Engine::Paths::SetDataFolderName("application");
        Engine::Paths::SetAssetsFallback({});
        Engine::Paths::SetBuiltAssetsPath({});
        Engine::Resources::UnloadAll();
        Engine::WebClient::SetUserAgent("");
        Engine::ResetForTests();
    }
};

TEST_F(EngineSettingsTest, DataFolderIsNamedAfterTheGame) {
    Tests::TempFolder base;
    const char* old = getenv("XDG_DATA_HOME");
    // A copy, because the setenv below may invalidate the text that getenv pointed to. After that,
    // the old pointer is just tested for null, to tell an unset variable from an empty one.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", base.Path().c_str(), 1);
    Orvanta::App::ApplyEngineSettings();
    Engine::Paths::Reset();
    EXPECT_EQ(Engine::Paths::persistentDataPath(), base.Path() / "orvanta");
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(EngineSettingsTest, AssetsFallBackToTheSourceTree) {
    Orvanta::App::ApplyEngineSettings();
    Engine::Paths::Reset();
    // The test binary's folder and its parent hold no Assets folder.
    EXPECT_EQ(fs::weakly_canonical(Engine::Paths::assetsPath()), fs::weakly_canonical(ORVANTA_ASSETS_DIR));
}

TEST_F(EngineSettingsTest, TheSoundEffectsAreFoundWhereTheBuildPutThem) {
    Orvanta::App::ApplyEngineSettings();
    Engine::Paths::Reset();
    EXPECT_EQ(Engine::Paths::builtAssetsPath(), fs::path(ORVANTA_BUILT_ASSETS_DIR)) << "an application setting";
    EXPECT_NE(Engine::Resources::Load<Engine::AudioClip>("Sfx/Alert"), nullptr);
}

TEST_F(EngineSettingsTest, RequestsCarryTheGamesUserAgent) {
    Orvanta::App::ApplyEngineSettings();
    Tests::LoopbackServer server;
    server.Answer("GET", "/ping", {.status = 200, .body = "pong"});
    auto request = Engine::WebRequest::Get(server.BaseUrl() + "/ping");
    request->Send();
    ASSERT_TRUE(Tests::LoopbackServer::PollUntil([&] { return request->IsDone(); }));
    // An assertion that ends the test, since the next line indexes the first request and needs it
    // to exist.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("User-Agent"), "Orvanta");
}

}  // namespace
