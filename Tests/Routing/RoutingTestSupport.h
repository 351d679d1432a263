#pragma once
// Shared pieces of the routing tests: a fresh data folder and secrets per test, a frame loop
// that lets real HTTP answers arrive, loops of a chosen length, and answers laid out exactly as
// the routing service writes them.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Component.h"
#include "Engine/Format.h"
#include "Engine/GameObject.h"
#include "Engine/HeadlessRunner.h"
#include "Engine/Paths.h"
#include "Engine/PlayerPrefs.h"
#include "Engine/Random.h"
#include "Engine/Resources.h"
#include "Scripts/Core/AppSecrets.h"
#include "Scripts/Core/GpsCoordinate.h"
#include "Scripts/Routing/RoutePolyline.h"
#include "Scripts/Routing/RouteService.h"

namespace RoutingTest {

using Orvanta::Core::GpsCoordinate;

inline constexpr const char* TestKey = "ors-test-key-5b3f9c";

struct Host : Engine::Component {};

// Clears every secret source of the process and of the data folder.
inline void ClearSecretEnvironment() {
    for (const auto& var : Orvanta::Core::AppSecrets::EnvVars()) unsetenv(var.Name);
    Orvanta::Core::AppSecrets::ResetInstance();
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvanta-routing-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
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
        Engine::PlayerPrefs::Reload();
        Engine::Resources::UnloadAll();
        Engine::Paths::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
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

// A closed loop of `points` segments whose measured length is about `lengthMeters`, starting and
// ending at `start` (a regular polygon on a circle north of the start).
inline std::vector<GpsCoordinate> LoopOfLength(GpsCoordinate start, double lengthMeters, int points = 24) {
    const double pi = Orvanta::Routing::RoutePolyline::Pi;
    const double radius = lengthMeters / (2.0 * points * std::sin(pi / points));
    const GpsCoordinate centre =
        Orvanta::Routing::RoutePolyline::Destination(start.Latitude, start.Longitude, 0.0, radius);
    std::vector<GpsCoordinate> loop{start};
    for (int i = 1; i < points; ++i) {
        loop.push_back(Orvanta::Routing::RoutePolyline::Destination(centre.Latitude, centre.Longitude,
                                                                    180.0 + 360.0 * i / points, radius));
    }
    loop.push_back(start);
    return loop;
}

inline std::string CoordinateArray(const std::vector<GpsCoordinate>& points, bool withElevation = false) {
    std::string text = "[";
    for (size_t i = 0; i < points.size(); ++i) {
        if (i) text += ",";
        text += Engine::FormatInvariant("[{0:R},{1:R}", points[i].Longitude, points[i].Latitude);
        if (withElevation) text += ",34.5";
        text += "]";
    }
    return text + "]";
}

// An answer laid out as the routing service writes it: FeatureCollection, bbox, one feature with
// its properties first and its geometry (coordinates before type) last, then the metadata whose
// query echoes the request's one start coordinate.
inline std::string ServiceAnswer(const std::vector<GpsCoordinate>& points, GpsCoordinate start,
                                 bool withElevation = false) {
    const std::string echo = Engine::FormatInvariant("[[{0:F6},{1:F6}]]", start.Longitude, start.Latitude);
    return std::string(R"({"type":"FeatureCollection","bbox":[13.39,52.51,13.42,52.53],"features":[{"bbox":)") +
           R"([13.39,52.51,13.42,52.53],"type":"Feature","properties":{"segments":[{"distance":4211.3,)" +
           R"("duration":3032.1,"steps":[{"distance":120.4,"duration":86.7,"type":11,)" +
           R"("instruction":"Head north on {street] [x]","name":"-","way_points":[0,3]}]}],)" +
           R"("extras":{},"way_points":[0,12,24],"summary":{"distance":4211.3,"duration":3032.1}},)" +
           R"("geometry":{"coordinates":)" + CoordinateArray(points, withElevation) +
           R"(,"type":"LineString"}}],"metadata":{"attribution":"openrouteservice.org | OpenStreetMap contributors",)" +
           R"("service":"routing","timestamp":1718000000000,"query":{"coordinates":)" + echo +
           R"(,"profile":"foot-walking","preference":"recommended","format":"geojson",)" +
           R"("options":{"avoid_features":["ferries"],"round_trip":{"length":4200.0,"points":4,"seed":77}}},)" +
           R"("engine":{"version":"9.0.0","build_date":"2024-06-01T10:00:00Z","graph_date":"2024-06-02T10:00:00Z"}}})";
}

}  // namespace RoutingTest
