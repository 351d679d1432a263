// The route overview in a whole headless run with pictures: against a loopback static-images
// server, the overview of each phase asks for its segment in the phase's colour and shows the
// server's picture, and the map token shows up in no log line and no file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <span>
#include <string>

#include "App/Headless/HeadlessApp.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/IO/FileIO.h"
#include "Engine/Render/Texture2D.h"
#include "Scripts/Core/AppSecrets.h"
#include "Scripts/Map/MinimapOverlayController.h"
#include "Tests/Support/GpuTest.h"
#include "Tests/Support/LoopbackServer.h"
#include "Tests/Support/RoutingTestSupport.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPng.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* Token = "mb-overview-run-5d2e";
// Packed red, green, blue, alpha: the final pixel check spells the same value as Color32{0xC8,
// 0x64, 0x1E, 0xFF}, so the two must change together.
constexpr std::uint32_t ServerColour = 0xC8641EFF;  // a colour nothing else on screen has

class RouteOverviewRun : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetPrintEnabled(false);
        Tests::ClearSecretEnvironment();
    }
    // The base URL is set through a static call and would outlast the fixture, so it goes back to
    // empty here, before another test in the process can ask the stopped server for pictures.
    void TearDown() override {
        Tests::ClearSecretEnvironment();
        Orvanta::Map::MinimapOverlayController::SetStaticImagesBaseUrl("");
        Engine::ResetForTests();
        Engine::Log::SetPrintEnabled(true);
    }
    // Matches on the end of the name, so a file such as "07-overview-escape.png" is found whatever
    // stands before the moment. With no match the path is empty, which the test asserts against.
    fs::path Picture(const std::string& moment) const {
        for (const auto& entry : fs::directory_iterator(folder.Path() / "shots"))
            if (entry.path().filename().string().ends_with("-" + moment + ".png")) return entry.path();
        return {};
    }

    Tests::TempFolder folder{"orvanta-overview-run"};
};

TEST_F(RouteOverviewRun, EachPhasesOverviewShowsTheStaticImageServersPicture) {
    if (!Tests::RequireHeadlessGpu()) return;
    Tests::LoopbackServer server;  // static images, and the map's tiles and matching answers
    server.SetDefaultAnswer(
        {.status = 200, .body = Tests::SolidPng(46, 102, ServerColour), .contentType = "image/png"});
    // The variable is set before the secrets instance is reset, so that the instance made next is
    // the one that sees the token.
    setenv("MAPBOX_ACCESS_TOKEN", Token, 1);
    Orvanta::Core::AppSecrets::ResetInstance();

    Orvanta::App::CommandLineOptions options;
    options.headless = true;
    options.seed = 4;
    options.dataDir = (folder.Path() / "data").string();
    options.assetsDir = ORVANTA_ASSETS_DIR;
    options.screenshots = (folder.Path() / "shots").string();
    options.screenWidth = 108;
    options.screenHeight = 240;
    options.screenSet = true;
    options.staticMapUrl = server.BaseUrl();
    options.tileUrl = server.BaseUrl() + "/tiles/{z}/{x}/{y}.png";
    options.matchingUrl = server.BaseUrl();
    // Made beforehand so that Picture always has a folder to list: directory_iterator throws on a
    // missing one, which would hide the plain "no such picture" failure.
    fs::create_directories(options.screenshots);
    // Opened before the run, so that the token search at the end covers what is logged from the
    // boot on.
    Engine::LogCapture logs;
    Engine::ResetForTests();
    const auto result = Orvanta::App::RunHeadless(options, {});
    ASSERT_EQ(result.exitCode, 0) << logs.Joined();

    int approach = 0, escape = 0;
    for (const auto& request : server.Requests()) {
        if (!request.path.starts_with("/styles/v1/mapbox/dark-v11/static/")) continue;
        // Each comparison adds 0 or 1, and the stroke colour in the path tells the phases apart.
        // The totals must be exactly one, so a repeated request fails as surely as a missing one.
        approach += request.path.find("path-4+3B99FF-0.9(") != std::string::npos;
        escape += request.path.find("path-4+FF6633-0.9(") != std::string::npos;
        EXPECT_NE(request.path.find("/auto/460x1024"), std::string::npos) << request.path;
        // The whole query is compared, so a new parameter or another order of them fails here too.
        EXPECT_EQ(request.query, std::string("access_token=") + Token + "&padding=60&logo=false&attribution=false");
    }
    EXPECT_EQ(approach, 1);
    EXPECT_EQ(escape, 1);

    for (const char* moment : {"overview-approach", "overview-escape"}) {
        const fs::path file = Picture(moment);
        ASSERT_FALSE(file.empty()) << moment;
        const auto bytes = Engine::FileIO::ReadAllBytes(file);
        ASSERT_TRUE(bytes.IsOk()) << moment;
        Engine::Texture2D picture(1, 1);
        ASSERT_TRUE(picture.LoadImage(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.Value().data()), bytes.Value().size())));
        // Row 120 of 240 and column 54 of 108 is the middle of the screen, at index 13014. The 108
        // is the row length and must follow options.screenWidth.
        EXPECT_EQ(picture.GetPixels32()[120 * 108 + 54], (Engine::Color32{0xC8, 0x64, 0x1E, 0xFF})) << moment;
    }
    EXPECT_FALSE(logs.Contains(Token)) << "the token stays out of every log line";
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path() / "data")) {
        if (!entry.is_regular_file()) continue;
        const auto bytes = Engine::FileIO::ReadAllBytes(entry.path());
        EXPECT_TRUE(!bytes || bytes.Value().find(Token) == std::string::npos) << entry.path();
    }
}

}  // namespace
