#pragma once
// Shared pieces of the routing tests: a fresh data folder and secrets per test, and a frame loop
// that lets real HTTP answers arrive (loops and service answers: Tests/Support/RoutingServiceAnswers.h).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/IO/Paths.h"
#include "Engine/IO/PlayerPrefs.h"
#include "Engine/IO/Resources.h"
#include "Engine/Text/Format.h"
#include "Scripts/Core/AppSecrets.h"
#include "Scripts/Core/GpsCoordinate.h"
#include "Scripts/Routing/RoutePolyline.h"
#include "Scripts/Routing/RouteService.h"
#include "Tests/Support/RoutingServiceAnswers.h"
#include "Tests/Support/TempFolder.h"

namespace Tests {

inline constexpr const char* TestKey = "ors-test-key-5b3f9c";

struct Host : Engine::Component {};

// Clears every secret source of the process and of the data folder.
inline void ClearSecretEnvironment() {
    for (const auto& var : Orvanta::Core::AppSecrets::EnvVars()) unsetenv(var.Name);
    Orvanta::Core::AppSecrets::ResetInstance();
}

class RoutingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = Tests::TempFolder::Create("orvanta-routing");
        ASSERT_FALSE(_folder.empty());
        Engine::Paths::SetPersistentDataPath(_folder);
        Engine::Paths::SetAssetsPath(ORVANTA_ASSETS_DIR);
        Engine::PlayerPrefs::Reload();
        Engine::Resources::UnloadAll();
        ClearSecretEnvironment();
        Orvanta::Routing::RouteService::SetBaseUrl("");
        Orvanta::Routing::RouteService::SetRequestTimeoutSeconds(0);
        Engine::Random::SetShared(&random);
    }

    void TearDown() override {
        Engine::Random::SetShared(nullptr);
        Orvanta::Routing::RouteService::SetBaseUrl("");
        Orvanta::Routing::RouteService::SetRequestTimeoutSeconds(0);
        ClearSecretEnvironment();
        Engine::ResetForTests();
        Tests::TempFolder::Remove(_folder);
    }

    static void SetOrsKey(const std::string& key) {
        setenv("ORS_API_KEY", key.c_str(), 1);
        Orvanta::Core::AppSecrets::ResetInstance();
    }

    // Steps frames (sleeping briefly so that loopback answers can arrive) until done() holds.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (done()) return true;
            runner.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    const std::filesystem::path& folder() const { return _folder; }

    Engine::Random random{4242u};
    Engine::HeadlessRunner runner{1.0f / 64.0f};
    Host& host = Engine::GameObject::Create("host").AddComponent<Host>();

private:
    std::filesystem::path _folder;
};

}  // namespace Tests
