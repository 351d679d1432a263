// The map drawn on the headless GPU context: the offline ground, tiles from a loopback tile
// server where the projection puts them, a coarser tile filling a gap, and a server that
// fails leaving the ground. Pixels are checked by what lies under them, never against
// stored pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Core/Transform.h"
#include "Engine/Map/TileMap.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Texture2D.h"
#include "Tests/Support/GpuTest.h"
#include "Tests/Support/LoopbackServer.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPng.h"

namespace {

using Engine::Color32;
using Engine::TileId;
using Engine::TileMap;
using Tests::LoopbackServer;
namespace WM = Engine::WebMercator;

constexpr Engine::LatLon Berlin{52.52, 13.405};

// A colour of its own for every tile, from its column and row.
std::uint32_t TileColour(const TileId& t) {
    // Each channel runs from 60 to 239, so no tile can be mistaken for the magenta background,
    // whose green is 0. Column 1, row 2 gives red 60 + 53 = 113, green 60 + 194 % 180 = 74, blue
    // 60 + 93 = 153. One column to the side moves red by 53 or 127, far beyond the tolerance of
    // Near; one row moves green by 97 or 83.
    const std::uint32_t r = 60 + (t.x * 53) % 180, g = 60 + (t.y * 97) % 180, b = 60 + ((t.x + t.y) * 31) % 180;
    return (r << 24) | (g << 16) | (b << 8) | 0xFF;
}

// Red sits in the top byte; each cast keeps the low eight bits after the shift. 0x30A050FF becomes
// 48, 160, 80, 255.
Color32 ToColor32(std::uint32_t rgba) {
    return {static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
            static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)};
}

// Compares channel by channel and leaves alpha out. The bytes are widened to int before the
// subtraction, so the difference can be negative and abs sees its true size.
bool Near(Color32 a, Color32 b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class TileMapDrawing : public Tests::GpuTest {
protected:
    LoopbackServer server;
    Tests::TempFolder temp{"map-drawing"};

    Engine::Camera& MakeCamera(float height) {
        auto& object = Engine::GameObject::Create("Main Camera");
        object.transform().SetPosition({0, height, 0});
        object.transform().SetRotation(
            glm::angleAxis(std::numbers::pi_v<float> / 2, glm::vec3(1, 0, 0)));  // straight down, north up
        auto& camera = object.AddComponent<Engine::Camera>();
        camera.isMainCamera = true;
        camera.backgroundColor = {1, 0, 1, 1};  // magenta wherever nothing is drawn
        camera.farClipPlane = 3000;
        return camera;
    }

    // An empty template makes the map offline. The disk cache lies in the test's own folder, so a
    // loader run earlier in the same test can fill it.
    TileMap& MakeMap(const std::string& urlTemplate) {
        auto& object = Engine::GameObject::Create("Map");
        object.SetActive(false);  // the fields are set before Awake, as a scene builder does
        auto& map = object.AddComponent<TileMap>();
        map.settings.centre = Berlin;
        map.settings.source = {.urlTemplate = urlTemplate, .attribution = "© Test Tiles"};
        map.settings.loading.diskCacheFolder = temp.Path();
        object.SetActive(true);
        return map;
    }

    // Scripts a square of 2 * reach + 1 tiles a side around centre: reach 4 gives 81. Paths
    // outside it get the server's default answer.
    void ServeTilesAround(const TileId& centre, int reach, double delay = 0.0) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const TileId t{centre.z, centre.x + dx, centre.y + dy};
                server.Answer("GET", "/tiles/" + t.ToString() + ".png",
                              {.status = 200,
                               .body = Tests::SolidPng(64, 64, TileColour(t)),
                               .contentType = "image/png",
                               .delaySeconds = delay});
            }
    }

    // The tile of the map point seen through pixel (x, y), and how far inside it the point lies
    // (0 on an edge, 0.5 in the middle), by the camera's own ray.
    TileId TileUnderPixel(const Engine::Camera& camera, const TileMap& map, int x, int y, double& inset) {
        // Half a pixel in both directions aims at the pixel's centre instead of its corner.
        const Engine::Ray ray = camera.ScreenPointToRay({x + 0.5f, y + 0.5f, 0.0f});
        // Where the ray meets the ground plane y = 0. From 500 up and straight down, direction.y
        // is -1 and the distance is 500. A ray level with the ground would divide by zero, so the
        // camera must look down at the pixel.
        const glm::vec3 hit = ray.GetPoint(-ray.origin.y / ray.direction.y);
        const double s = map.WorldRelativeScale();
        // Back from world units to Mercator metres: x runs east and z north from the map's centre.
        const Engine::MercatorMeters m{map.CenterMercator().x + hit.x / s, map.CenterMercator().y + hit.z / s};
        const TileId tile = WM::TileAt(m, map.TileZoom());
        const Engine::MercatorMeters nw = WM::TileNorthWest(tile);
        const double size = WM::TileSizeMeters(tile.z);
        // Mercator y grows to the north and tile rows to the south, so fy is measured down from
        // the north edge.
        const double fx = (m.x - nw.x) / size, fy = (nw.y - m.y) / size;
        // The nearest of the four edges counts: fx 0.1 and fy 0.5 give min(0.1, 0.9, 0.5, 0.5) =
        // 0.1.
        inset = std::min({fx, 1 - fx, fy, 1 - fy});
        return tile;
    }

    // Asks done after each frame. The 2 ms pause gives downloads real time to arrive; 2000 frames
    // wait at least 4 s before giving up.
    bool RunUntil(const std::function<bool()>& done, int frames = 2000) {
        for (int i = 0; i < frames; ++i) {
            RenderFrame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    void SavePicture(const std::string& name) {
        const char* folder = std::getenv("ORVANTA_TEST_PICTURES");
        if (!folder) return;
        std::filesystem::create_directories(folder);
        Engine::WritePng((std::filesystem::path(folder) / name).string(), Width, Height, pixels);
    }
};

TEST_F(TileMapDrawing, OfflineTheMapIsADarkGroundWithAFaintGrid) {
    MakeCamera(500);
    auto& map = MakeMap(std::string());
    RenderFrame();
    RenderFrame();
    ASSERT_TRUE(map.Loader().IsOffline());
    int ground = 0, lines = 0, background = 0;
    const Color32 look = Color32::FromColor(map.settings.look.ground);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            // A pixel goes to the first case it fits: ground within 1 per channel, then a line,
            // slightly brighter and bluish, then magenta. Red below 60 keeps magenta out of the
            // lines, and a pixel that fits none is left uncounted.
            const Color32 p = Pixel(x, y);
            if (Near(p, look, 1))
                ++ground;
            else if (p.r > look.r && p.r < 60 && p.b > p.r)
                ++lines;
            else if (p == Color32{255, 0, 255, 255})
                ++background;
        }
    EXPECT_EQ(background, 0) << "the ground covers the whole view";
    EXPECT_GT(ground, Width * Height / 2);
    EXPECT_GT(lines, Width) << "grid lines cross the view";
    EXPECT_EQ(map.VisibleAttribution(), "") << "no provider's tiles, no attribution";
    EXPECT_FALSE(map.Attribution().IsShown());
    SavePicture("map-offline.png");
}

TEST_F(TileMapDrawing, TilesFromTheServerLieWhereTheProjectionPutsThem) {
    auto& camera = MakeCamera(500);
    auto& map = MakeMap(server.BaseUrl() + "/tiles/{z}/{x}/{y}.png");
    const TileId centre = WM::TileAt(WM::LatLonToMeters(Berlin), 17);
    // More tiles than the view needs, so a request for one out of view would be answered and show
    // up in the comparison at the end.
    ServeTilesAround(centre, 4);
    ASSERT_TRUE(RunUntil([&] {
        return !map.TilesInView().empty() && map.View()->TilesShown() == map.TilesInView().size();
    })) << map.View()->TilesShown()
        << " of " << map.TilesInView().size();
    RenderFrame();

    int checked = 0;
    for (int y = 12; y < Height; y += 5)  // above the provider's credit in the bottom corner
        for (int x = 2; x < Width; x += 5) {
            double inset = 0;
            const TileId tile = TileUnderPixel(camera, map, x, y, inset);
            // A tile is about 306 Mercator metres wide at zoom 17, so this leaves out a band of
            // some 12 along each edge.
            if (inset < 0.04) continue;  // a pixel across a tile edge blends both
            ++checked;
            EXPECT_TRUE(Near(Pixel(x, y), ToColor32(TileColour(tile))))
                << "pixel " << x << "," << y << " over " << tile.ToString();
        }
    // If nearly every pixel had been skipped, the loop would have passed without comparing much.
    EXPECT_GT(checked, 300);
    // Exactly the tiles in view were asked for, each once.
    std::vector<std::string> asked, inView;
    for (const auto& r : server.Requests()) asked.push_back(r.path);
    for (const auto& t : map.TilesInView()) inView.push_back("/tiles/" + t.ToString() + ".png");
    // Tiles are asked for in an order of their own, so both lists are sorted. Duplicates stay in,
    // and a tile asked for twice makes the lists differ.
    std::sort(asked.begin(), asked.end());
    std::sort(inView.begin(), inView.end());
    EXPECT_EQ(asked, inView);
    EXPECT_EQ(map.VisibleAttribution(), "© Test Tiles");
    SavePicture("map-tiles.png");
}

TEST_F(TileMapDrawing, ACoarserTileFillsTheGapWhileATileLoads) {
    const TileId centre = WM::TileAt(WM::LatLonToMeters(Berlin), 17);
    const TileId parent = centre.Parent();
    {  // An earlier run left the parent in the disk cache.
        server.Answer("GET", "/tiles/" + parent.ToString() + ".png",
                      {.status = 200, .body = Tests::SolidPng(64, 64, 0x30A050FF), .contentType = "image/png"});
        // Uses the folder that MakeMap hands to the map, and goes out of scope before the map is
        // made.
        Engine::TileLoader earlier({.urlTemplate = server.BaseUrl() + "/tiles/{z}/{x}/{y}.png"},
                                   {.diskCacheFolder = temp.Path()});
        const std::vector<TileId> wanted{parent};
        earlier.Want(wanted);
        ASSERT_TRUE(LoopbackServer::PollUntil([&] {
            earlier.Step();
            return earlier.Peek(parent) != nullptr;
        }));
    }
    server.SetDefaultAnswer(Tests::ScriptedAnswer::Hang());  // the zoom-17 tiles never come
    MakeCamera(80);  // low enough to see only the parent's quarter around the centre
    auto& map = MakeMap(server.BaseUrl() + "/tiles/{z}/{x}/{y}.png");
    ASSERT_TRUE(RunUntil([&] { return map.View() && map.View()->GapsFilled() > 0; }, 200));
    RenderFrame();
    // The parent is one colour throughout, so the check holds whichever part of it covers the
    // centre.
    EXPECT_TRUE(Near(Centre(), ToColor32(0x30A050FF)))
        << int(Centre().r) << "," << int(Centre().g) << "," << int(Centre().b);
}

TEST_F(TileMapDrawing, AServerThatFailsLeavesTheGround) {
    MakeCamera(500);
    auto& map = MakeMap("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/t/{z}/{x}/{y}.png");
    ASSERT_TRUE(RunUntil([&] {
        for (const auto& t : map.TilesInView())
            if (map.Loader().State(t) != Engine::TileLoadState::Failed) return false;
        // With no tiles in view yet the loop above finds nothing to object to, so the empty case
        // has to be refused here.
        return !map.TilesInView().empty();
    }));
    RenderFrame();
    // The wide tolerance leaves room for a faint grid line at the centre; magenta is still far
    // outside it.
    EXPECT_TRUE(Near(Centre(), Color32::FromColor(map.settings.look.ground), 30));
    EXPECT_EQ(map.View()->TilesShown(), 0u);
    // MakeMap did set an attribution, but with no tile shown there is nothing to credit.
    EXPECT_EQ(map.VisibleAttribution(), "");
    EXPECT_FALSE(map.Attribution().IsShown());
}

}  // namespace

namespace {

// The game's view at half a phone's resolution: the camera 500 up, tilted 20° off vertical.
class TileMapPhoneView : public ::testing::Test {
protected:
    static constexpr int Width = 540, Height = 1200;
    void SetUp() override { Tests::StartHeadlessGraphics(Width, Height); }
    void TearDown() override {
        Engine::ShutdownWorld();  // the map lets go of its textures before the context goes
        Engine::Graphics::Stop();
        Engine::ResetForTests();
    }
    Engine::HeadlessRunner runner{1.0f / 64.0f};
    LoopbackServer server;
    Tests::TempFolder temp{"map-phone"};

    void MakeCamera() {
        auto& cameraObject = Engine::GameObject::Create("Main Camera");
        const float tilt = 20.0f * std::numbers::pi_v<float> / 180.0f, height = 500.0f;
        // Set back by tan(20°) * 500, about 182, so that the middle of the view still meets the
        // ground at the origin, some 532 units away. The far plane at 3000 leaves room for the
        // longer rays towards the top edge.
        cameraObject.transform().SetPosition({0, height, -std::tan(tilt) * height});
        cameraObject.transform().SetRotation(glm::angleAxis(std::numbers::pi_v<float> / 2 - tilt, glm::vec3(1, 0, 0)));
        auto& camera = cameraObject.AddComponent<Engine::Camera>();
        camera.isMainCamera = true;
        camera.backgroundColor = {1, 0, 1, 1};  // magenta wherever nothing is drawn
        camera.farClipPlane = 3000;
    }
    // Kept for a look when ORVANTA_TEST_PICTURES names a folder.
    static void SavePicture(const std::string& name, const std::vector<Color32>& pixels) {
        const char* folder = std::getenv("ORVANTA_TEST_PICTURES");
        if (!folder) return;
        std::filesystem::create_directories(folder);
        Engine::WritePng((std::filesystem::path(folder) / name).string(), Width, Height, pixels);
    }
};

TEST_F(TileMapPhoneView, OfflineATiltedViewIsGroundToItsTopEdge) {
    MakeCamera();
    auto& object = Engine::GameObject::Create("Map");
    object.AddComponent<TileMap>().settings.centre = Berlin;
    for (int i = 0; i < 3; ++i) runner.Step();
    const auto pixels = Engine::Graphics::ReadPixels();
    int uncovered = 0;
    for (const Color32& p : pixels) uncovered += p == Color32{255, 0, 255, 255};
    EXPECT_EQ(uncovered, 0);
    SavePicture("map-offline-tilted.png", pixels);
}

TEST_F(TileMapPhoneView, ATiltedViewIsCoveredByTilesToItsTopEdge) {
    MakeCamera();

    const TileId centre = WM::TileAt(WM::LatLonToMeters(Berlin), 17);
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -8; dx <= 8; ++dx) {
            const TileId t{17, centre.x + dx, centre.y + dy};
            // A callback, so the 512 by 512 picture is drawn only for tiles asked for, not for all
            // 17 * 17 = 289. It runs after the loop has moved on and so takes its own copy of t.
            server.Answer("GET", "/tiles/" + t.ToString() + ".png", [t](const Tests::ReceivedRequest&) {
                return Tests::ScriptedAnswer{
                    .status = 200, .body = Tests::StreetTilePng(512, t.x, t.y), .contentType = "image/png"};
            });
        }
    auto& object = Engine::GameObject::Create("Map");
    object.SetActive(false);
    auto& map = object.AddComponent<TileMap>();
    map.settings.centre = Berlin;
    map.settings.source = {.urlTemplate = server.BaseUrl() + "/tiles/{z}/{x}/{y}.png", .attribution = "© Test Tiles"};
    map.settings.loading.diskCacheFolder = temp.Path();
    object.SetActive(true);

    bool allShown = false;
    for (int i = 0; i < 3000 && !allShown; ++i) {
        runner.Step();
        allShown = map.View() && !map.TilesInView().empty() && map.View()->TilesShown() == map.TilesInView().size();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(allShown);
    runner.Step();
    const auto pixels = Engine::Graphics::ReadPixels();
    int uncovered = 0;
    for (const Color32& p : pixels) uncovered += p == Color32{255, 0, 255, 255};
    EXPECT_EQ(uncovered, 0) << "the tiles reach every edge of the view, the far one included";
    // The credit is drawn in the bottom-right corner: light ink there, none in the other corners.
    ASSERT_TRUE(map.Attribution().IsShown());
    // Counts light pixels in a block 200 wide and 20 high with its lower left corner at (x0, y0);
    // row 0 is the bottom of the picture. The map itself must stay at or below 110 in red there,
    // or the two zero checks would fail.
    auto inkIn = [&](int x0, int y0) {
        int ink = 0;
        for (int y = y0; y < y0 + 20; ++y)
            for (int x = x0; x < x0 + 200; ++x) ink += pixels[static_cast<std::size_t>(y) * Width + x].r > 110;
        return ink;
    };
    EXPECT_GT(inkIn(Width - 210, 4), 40);
    EXPECT_EQ(inkIn(10, 4), 0);
    EXPECT_EQ(inkIn(Width - 210, Height - 30), 0);
    EXPECT_LE(map.TilesInView().size(), 40u);
    SavePicture("map-tiles-tilted.png", pixels);
}

}  // namespace
