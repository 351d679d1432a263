// The real game frame at 1080 x 2400 on the headless GPU context: the Game scene in a demo run's
// escape while its helicopter search is shown — the map's tiles, a 10 km escape route, the player
// marker and its rings, the police car with its rings and beacons, the helicopter over its circle
// with the radar beam, the bloom, and the run HUD with its heat panel. Each iteration steps the
// game one frame (logic, not timed) and draws it (timed); one plain full-screen textured pass
// (no scene, no canvases) is drawn and timed beside it, so the frame is also reported as a
// multiple of that pass. Counters: frame_over_fullscreen, fullscreen_ms, draw_calls, the tiles in
// view that are drawn (tiles_ready), the escape line's points (route_points) and allocs_per_frame
// over the whole frame (logic and drawing); with ORVANTA_ALLOC_STACKS=1 the stacks of the last
// frame's allocations are printed.
//
// The tiles come from a tile cache on disk filled before the run, as a player's second run over
// the same streets finds them: a first pass of the same seeded run notes the tiles in view, and
// the measured run starts on a fresh profile whose cache holds them. The server named by the
// template never answers (nothing listens on its port), so only the cache feeds the map. The
// route is the demo loop until the search is shown; the escape line then carries a 10 km loop
// through the player's position, a waypoint about every 10 m, as a long routed escape would.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <set>
#include <string>
#include <vector>

#include "App/Scenes/MapScene.h"
#include "Bench/AllocationCounter.h"
#include "Bench/BenchGame.h"
#include "Bench/CleanEngine.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Map/TileDiskCache.h"
#include "Engine/Map/TileMap.h"
#include "Engine/Map/TileSource.h"
#include "Engine/Platform/GpuContext.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/Canvas.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/Map/RouteVisualizer.h"
#include "Scripts/Routing/RoutePolyline.h"
#include "Scripts/SpecialEvents/HelicopterController.h"
#include "Tests/Support/TempFolder.h"

namespace {

using Orvanta::SpecialEvents::HelicopterController;
using OrvantaBench::AllocationCounter;
using OrvantaBench::BenchGame;

constexpr int MaxFramesToSearch = 60 * 60 * 10;
constexpr int MaxFramesForTiles = 600;
constexpr int TilePixels = 512;  // as the map service's high-density tiles
constexpr double RouteMeters = 10000.0;
constexpr int RoutePoints = 1000;
// Port 1 on the loopback: nothing listens there, so a tile missing from the cache is refused at once.
constexpr const char* TileTemplate = "http://127.0.0.1:1/tiles/{z}/{x}/{y}.png";

bool SearchShown() {
    const auto* search = Engine::FindFirstObjectByType<HelicopterController>();
    return search && search->CurrentPhase() == HelicopterController::Phase::Escaping;
}

// A made-up night map tile: dark blocks between lighter streets that run on across tile edges
// (the streets follow the tile's place in the world), in the dark style of the game's map.
std::vector<uint8_t> StreetTile(const Engine::TileId& tile) {
    Engine::Texture2D texture(TilePixels, TilePixels);
    std::vector<Engine::Color32> pixels(static_cast<size_t>(TilePixels) * TilePixels);
    const auto street = [](long world, int period, int width) { return world % period < width; };
    for (int y = 0; y < TilePixels; ++y) {
        const long worldY = static_cast<long>(tile.y) * TilePixels + (TilePixels - 1 - y);
        for (int x = 0; x < TilePixels; ++x) {
            const long worldX = static_cast<long>(tile.x) * TilePixels + x;
            const bool main = street(worldX, 700, 14) || street(worldY, 900, 14);
            const bool side = street(worldX + worldY / 7, 230, 6) || street(worldY + worldX / 11, 190, 6);
            pixels[static_cast<size_t>(y) * TilePixels + x] = main   ? Engine::Color32{58, 60, 66, 255}
                                                              : side ? Engine::Color32{44, 46, 52, 255}
                                                                     : Engine::Color32{25, 27, 31, 255};
        }
    }
    texture.SetPixels32(pixels);
    return texture.EncodeToPNG();
}

// The tiles the map shows around the search, found by a first pass of the same seeded run; with
// their neighbours, so the view may move a little during the measured frames.
std::set<std::pair<int, std::pair<int, int>>> TilesAroundTheSearch(int frames) {
    std::set<std::pair<int, std::pair<int, int>>> tiles;
    BenchGame game({.seed = 1});
    game.Boot();
    if (!game.RunUntil(SearchShown, MaxFramesToSearch)) return tiles;
    for (int i = 0; i < frames; ++i) {
        game.Step();
        if (const auto* map = Engine::FindFirstObjectByType<Engine::TileMap>())
            for (const Engine::TileId& t : map->TilesInView())
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy) tiles.insert({t.z, {t.x + dx, t.y + dy}});
    }
    return tiles;
}

bool FillTileCache(const std::filesystem::path& dataDir, int frames) {
    const auto parsed = Engine::TileUrlTemplate::Parse({.urlTemplate = TileTemplate});
    if (!parsed.IsOk()) return false;
    Engine::TileDiskCache cache({.folder = dataDir / "map-tiles" / parsed.Value().CacheKey()});
    int stored = 0;
    for (const auto& [z, xy] : TilesAroundTheSearch(frames)) {
        const Engine::TileId tile{z, xy.first, xy.second};
        if (!tile.IsValid()) continue;
        const std::vector<uint8_t> png = StreetTile(tile);
        stored += cache.Store(tile, png) ? 1 : 0;
    }
    return stored > 0;
}

int EscapeLinePoints() {
    const auto* visualizer = Engine::FindFirstObjectByType<Orvanta::Map::RouteVisualizer>();
    return visualizer && visualizer->EscapeLine() ? visualizer->EscapeLine()->positionCount() : 0;
}

int TilesReady() {
    auto* map = Engine::FindFirstObjectByType<Engine::TileMap>();
    if (!map) return 0;
    int ready = 0;
    for (const Engine::TileId& t : map->TilesInView())
        ready += map->Loader().State(t) == Engine::TileLoadState::Ready ? 1 : 0;
    return ready;
}

bool AllTilesReady() {
    auto* map = Engine::FindFirstObjectByType<Engine::TileMap>();
    return map && !map->TilesInView().empty() && TilesReady() == static_cast<int>(map->TilesInView().size());
}

// A loop of RouteMeters through the map's centre (where the camera follows the player), placed
// so that the player stands on its escape part.
bool ShowTenKilometreEscape(std::vector<Orvanta::Core::GpsCoordinate>& loop) {
    using Orvanta::Routing::RoutePolyline;
    auto* visualizer = Engine::FindFirstObjectByType<Orvanta::Map::RouteVisualizer>();
    const auto* map = Engine::FindFirstObjectByType<Engine::TileMap>();
    const auto* hub = Orvanta::Core::GameManager::Instance();
    const auto session = hub ? hub->CurrentSession() : nullptr;
    if (!visualizer || !map || !session) return false;
    const Engine::LatLon here = map->CenterLatitudeLongitude();
    const int vault = std::clamp(session->VaultWaypointIndex, 1, RoutePoints - 1);
    const int at = std::max(vault + 1, RoutePoints / 2);  // the player's waypoint
    const double radius = RouteMeters / (2.0 * RoutePolyline::Pi);
    // The centre lies east of the player, so the loop starts south of it and runs round.
    const Orvanta::Core::GpsCoordinate centre = RoutePolyline::Destination(here.latitude, here.longitude, 90.0, radius);
    loop.clear();
    for (int i = 0; i <= RoutePoints; ++i) {
        const double bearing = 270.0 + 360.0 * (i - at) / RoutePoints;
        loop.push_back(RoutePolyline::Destination(centre.Latitude, centre.Longitude, bearing, radius));
    }
    visualizer->SetWaypoints(&loop);
    visualizer->HeistLine()->SetEnabled(false);
    visualizer->EscapeLine()->SetEnabled(true);
    return true;
}

// A camera of its own with one textured quad over the whole screen; on until the caller has let
// it start (a component switched on and off within one frame would be queued to start again and
// again, an allocation in the measured frames), then off until measured.
Engine::Camera& FullScreenPass() {
    auto& object = Engine::GameObject::Create("FullScreenPass");
    auto& camera = object.AddComponent<Engine::Camera>();
    camera.depth = 100.0f;
    auto texture = std::make_shared<Engine::Texture2D>(256, 256);
    auto material = std::make_shared<Engine::Material>(Engine::Shader::Find("Render/Unlit"));
    material->SetMainTexture(texture);
    auto& quad = Engine::CreatePrimitive(Engine::PrimitiveType::Quad, &object);
    quad.transform().SetLocalPosition({0.0f, 0.0f, 10.0f});
    quad.transform().SetLocalScale(glm::vec3(40.0f));
    quad.GetComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
    return camera;
}

double TimedRender() {
    const auto start = std::chrono::steady_clock::now();
    Engine::Graphics::Render();
    Engine::Graphics::Finish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What is timed of each frame: its drawing alone, or the whole frame as the desktop's loop runs it
// (the game's step, the drawing and the window's present).
enum class Timed { Drawing, WholeFrame };

void MeasureGameFrame(benchmark::State& state, std::unique_ptr<Engine::GpuContext> context, int width, int height,
                      Timed timed) {
    Tests::TempFolder dataDir("orvanta-bench-frame");
    Orvanta::App::MapScene::SetTileUrlOption(TileTemplate);
    struct Restore {
        ~Restore() { Orvanta::App::MapScene::SetTileUrlOption(""); }
    } restore;
    if (!Engine::Graphics::Start(std::move(context), width, height)) {
        state.SkipWithError("the GPU context cannot draw");
        return;
    }
    Engine::Graphics::SetRenderMode(Engine::RenderMode::OnRequest);
    // The map fits its tiles to the drawing camera, so the first pass needs the context too.
    if (!FillTileCache(dataDir.Path(), OrvantaBench::Iterations(150, 30))) {
        state.SkipWithError("the first pass found no tiles around the helicopter search");
        Engine::Graphics::Stop();
        return;
    }
    {
        BenchGame game({.seed = 1, .dataDir = dataDir.Path()});
        game.Boot();
        std::vector<Orvanta::Core::GpsCoordinate> route;
        std::string failure;
        if (!game.RunUntil(SearchShown, MaxFramesToSearch))
            failure = "the demo run never showed its helicopter search: " + BenchGame::WhereTheGameIs();
        else if (!ShowTenKilometreEscape(route))
            failure = "the escape has no route visuals to carry the 10 km loop";
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            Engine::Graphics::Stop();
            return;
        }
        game.RunUntil(AllTilesReady, MaxFramesForTiles);
        Engine::Camera* main = Engine::Camera::main();
        Engine::Camera& pass = FullScreenPass();
        // The plain pass draws no canvas: they are switched off around it, and back on in the
        // same order, so their draw order stays as it was.
        std::vector<Engine::Canvas*> canvases;
        canvases.reserve(64);
        game.Step();
        pass.SetEnabled(false);
        TimedRender();  // the first frame's shader compiles
        const auto drawPass = [&] {
            canvases.assign(Engine::Canvas::allCanvases().begin(), Engine::Canvas::allCanvases().end());
            for (Engine::Canvas* c : canvases) c->SetEnabled(false);
            main->SetEnabled(false);
            pass.SetEnabled(true);
            const double seconds = TimedRender();
            pass.SetEnabled(false);
            main->SetEnabled(true);
            for (Engine::Canvas* c : canvases) c->SetEnabled(true);
            return seconds;
        };
        drawPass();
        double frameTotal = 0.0, passTotal = 0.0;
        int drawCalls = 0;
        uint64_t allocations = 0;
        bool leftSearch = false;
        const char* stacks = std::getenv("ORVANTA_ALLOC_STACKS");
        const bool capture = stacks && *stacks == '1';
        for (auto _ : state) {
            if (capture) AllocationCounter::StartCapture();
            const uint64_t before = AllocationCounter::Count();
            const auto start = std::chrono::steady_clock::now();
            game.Step();
            const double drawing = TimedRender();
            const double frame = timed == Timed::Drawing
                                     ? drawing
                                     : std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            allocations += AllocationCounter::Count() - before;
            if (capture) AllocationCounter::StopCapture();
            drawCalls = Engine::Graphics::lastFrame().drawCalls;
            frameTotal += frame;
            state.SetIterationTime(frame);
            passTotal += drawPass();
            if (!SearchShown()) leftSearch = true;
        }
        if (capture) std::fprintf(stderr, "%s", AllocationCounter::Report(16, 12).c_str());
        const double n = static_cast<double>(state.iterations());
        state.counters["draw_calls"] = drawCalls;
        state.counters["tiles_ready"] = TilesReady();
        state.counters["route_points"] = EscapeLinePoints();
        state.counters["fullscreen_ms"] = passTotal / n * 1000.0;
        state.counters["frame_over_fullscreen"] = frameTotal / passTotal;
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
        if (timed == Timed::WholeFrame) state.counters["frame_ms"] = frameTotal / n * 1000.0;
        state.SetLabel(leftSearch ? "the search ended during the window" : "search shown throughout");
    }
    Engine::Graphics::Stop();
    Engine::Screen::Reset();
}
void BM_GameFrame1080x2400(benchmark::State& state) {
    const OrvantaBench::CleanEngine clean;
    if (!OrvantaBench::AssetsFound(state)) return;
    std::string error;
    auto context = Engine::CreateHeadlessGpuContext(error);
    if (!context) {
        state.SkipWithError(("no headless GPU context: " + error).c_str());
        return;
    }
    MeasureGameFrame(state, std::move(context), 1080, 2400, Timed::Drawing);
}
BENCHMARK(BM_GameFrame1080x2400)
    ->Iterations(OrvantaBench::Iterations(120))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same frame in the desktop's window at 540 x 1200 (without vsync, so the work shows rather
// than the display's pace), the whole frame timed: frame_ms is what must stay under 16.7 ms for
// 60 frames a second. Needs a display (an X server such as Xvfb): it is only registered when
// DISPLAY is set.
void BM_GameFrameWindow540x1200(benchmark::State& state) {
    const OrvantaBench::CleanEngine clean;
    if (!OrvantaBench::AssetsFound(state)) return;
    std::string error;
    auto window = Engine::Window::Open(
        {.title = "frame benchmark", .width = 540, .height = 1200, .vsync = false, .fitToDisplay = false}, error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    MeasureGameFrame(state, std::move(window), 540, 1200, Timed::WholeFrame);
}
const bool windowBenchmark = [] {
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        benchmark::RegisterBenchmark("BM_GameFrameWindow540x1200", BM_GameFrameWindow540x1200)
            ->Iterations(OrvantaBench::Iterations(300))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
