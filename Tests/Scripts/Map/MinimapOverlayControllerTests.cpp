// The route overview: the static-image request (size, reduction, polyline, overlays, culture),
// the drawn fallback picture, the panel's open and close sequences, and a picture fetched over
// real HTTP from a loopback static-images server.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Mathf.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Input/Input.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/Text/Culture.h"
#include "Engine/Text/Format.h"
#include "Engine/UI/AspectRatioFitter.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/RawImage.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/AppSecrets.h"
#include "Scripts/Map/MinimapOverlayController.h"
#include "Tests/Support/LoopbackServer.h"
#include "Tests/Support/RunTestSupport.h"
#include "Tests/Support/TestPng.h"

namespace {

using Orvanta::Core::AppSecrets;
using Orvanta::Core::GpsCoordinate;
using Orvanta::Core::RunPhase;
using Orvanta::Map::MinimapOverlayController;
using Tests::At;

// A distinctive value, so that the tests can find it in a request and prove its absence from the
// log.
constexpr const char* Token = "mb-overview-secret-31";

// No two points are equal, so comparing a reduced list with its source tells exactly which indices
// were kept.
std::vector<GpsCoordinate> Line(int count) {
    std::vector<GpsCoordinate> points;
    for (int i = 0; i < count; ++i) points.push_back({0.01 + i * 0.0001, 0.02 + i * 0.0002});
    return points;
}

TEST(RouteOverviewRequest, ImageSizeFollowsTheScreen) {
    struct Case {
        int width, height, maxImageSize, expectedW, expectedH;
    };
    // The longer side takes the maximum and the shorter one keeps the screen's shape: 1080 × 1024
    // / 2400 = 460.8, which ends as the even 460. With a maximum of 1025 the sides 461.25 and 1025
    // become 460 and 1024.
    const Case cases[] = {
        {1080, 2400, 1024, 460, 1024},                                 // portrait phone
        {2400, 1080, 1024, 1024, 460},                                 // the same in landscape
        {10, 2400, 1024, 64, 1024},                                    // so narrow that the width is held at 64
        {2400, 10, 1024, 1024, 64},    {1080, 2400, 1025, 460, 1024},  // odd sizes become even
        {1000, 1000, 512, 512, 512},
    };
    for (const Case& c : cases) {
        const auto size = MinimapOverlayController::RequestImageSize(c.width, c.height, c.maxImageSize);
        EXPECT_EQ(size.width, c.expectedW) << c.width << "x" << c.height << " max " << c.maxImageSize;
        EXPECT_EQ(size.height, c.expectedH) << c.width << "x" << c.height << " max " << c.maxImageSize;
    }
}

TEST(RouteOverviewRequest, LongSegmentsAreReducedToSixtyPointsKeepingBothEnds) {
    // Sixty is the largest count passed through unchanged; 61 below is the first to be reduced.
    const auto sixty = Line(60);
    EXPECT_EQ(MinimapOverlayController::Downsample(sixty), sixty);

    // 61 and 62 lie just above the limit, where the step is barely over 1 and a rounding slip
    // would most easily lose the last point.
    for (int n : {61, 62, 500, 10000}) {
        const auto points = Line(n);
        const auto reduced = MinimapOverlayController::Downsample(points);
        ASSERT_EQ(reduced.size(), 60u) << n;
        EXPECT_EQ(reduced.front(), points.front()) << n;
        EXPECT_EQ(reduced.back(), points.back()) << n;
    }
    // 61 points: the step is 60/59, so one source point is skipped near the middle.
    const auto points = Line(61);
    const auto reduced = MinimapOverlayController::Downsample(points);
    // Source indices are rounded: 29 × 60/59 = 29.49 gives 29, while 30 × 60/59 = 30.51 gives 31,
    // so point 30 is the one left out.
    EXPECT_EQ(reduced[29], points[29]);
    EXPECT_EQ(reduced[30], points[31]);
}

TEST(RouteOverviewRequest, PolylineIsTheStandardEncodingAtPrecisionFive) {
    // Latitude goes before longitude, in units of 0.00001°, and each point after the first is
    // stored as its difference from the one before. The second latitude is therefore encoded as
    // 2.2°, or 220000. The negative longitudes cover the sign handling.
    EXPECT_EQ(MinimapOverlayController::EncodePolyline({{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}}),
              "_p~iF~ps|U_ulLnnqC_mqNvxq`@");
    EXPECT_EQ(MinimapOverlayController::EncodePolyline({}), "");
}

TEST(RouteOverviewRequest, PathOverlayTruncatesTheWidthAndEscapesThePolyline) {
    const std::vector<GpsCoordinate> points{{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}};
    struct Case {
        float width;
        const char* prefix;
    };
    // The width becomes a whole number of at least 1: 4.9 is cut to 4, and 0.5 would be cut to 0
    // but is held at 1. The polyline's |, ` and @ have to be percent-encoded to stand in a URL
    // path.
    for (const Case& c : {Case{0.5f, "path-1+"}, Case{4.9f, "path-4+"}, Case{1.0f, "path-1+"}, Case{10.0f, "path-10+"}})
        EXPECT_EQ(MinimapOverlayController::BuildPathOverlay(points, "3B99FF", c.width),
                  std::string(c.prefix) + "3B99FF-0.9(_p~iF~ps%7CU_ulLnnqC_mqNvxq%60%40)")
            << c.width;
}

// Sets up the overview without a network. A test that passes no token gets the drawn picture, and
// one that passes a token to AddController can check the URL or, in the derived fixture, talk to
// the loopback server.
class RouteOverviewTest : public Tests::RunFixture {
protected:
    void SetUp() override {
        // The variables go before the instance is reset, so a token in the developer's own shell
        // cannot reach a test that expects none.
        for (const auto& var : AppSecrets::EnvVars()) unsetenv(var.Name);
        AppSecrets::ResetInstance();
        RunFixture::SetUp();
    }
    void TearDown() override {
        // The base URL, the culture, the environment and the secrets are shared by the whole
        // process. Each is put back here so that a later test does not inherit them.
        MinimapOverlayController::SetStaticImagesBaseUrl("");
        Engine::Culture::SetCurrent(Engine::Culture::Invariant());
        RunFixture::TearDown();
        unsetenv("MAPBOX_ACCESS_TOKEN");
        AppSecrets::ResetInstance();
        Engine::ResetForTests();
    }

    // The controller with its panel, picture and labels, as the scene builds it.
    MinimapOverlayController& AddController(const std::string& token = "") {
        Engine::GameObject& root = Engine::GameObject::Create("Overview", nullptr, Engine::TransformKind::Rect);
        // The root stays inactive while its parts are added and the fields filled, so the
        // controller first becomes active with its panel, picture, label and token in place.
        root.SetActive(false);
        panel = &Engine::GameObject::Create("Panel", &root, Engine::TransformKind::Rect)
                     .AddComponent<Engine::CanvasGroup>();
        Engine::GameObject& preview = Engine::GameObject::Create("Preview", &root, Engine::TransformKind::Rect);
        image = &preview.AddComponent<Engine::RawImage>();
        fitter = &preview.AddComponent<Engine::AspectRatioFitter>();
        phase = &Engine::GameObject::Create("Phase", &root, Engine::TransformKind::Rect).AddComponent<Engine::Text>();
        auto& c = root.AddComponent<MinimapOverlayController>();
        c.overviewPanel = panel;
        c.routePreviewImage = image;
        c.phaseLabel = phase;
        c.mapboxAccessToken = token;
        root.SetActive(true);
        return c;
    }

    // A loop of four corners, the vault at the third waypoint.
    std::shared_ptr<Orvanta::Core::RunSession> Loop(int vaultIndex = 2) {
        // The first and last waypoints are the same place but separate entries, so valid vault
        // indices run from 0 to 4.
        return Run({At(0, 0), At(300, 0), At(300, 300), At(0, 300), At(0, 0)}, vaultIndex);
    }

    // Steps frames until done() holds or the limit is reached. The short sleep gives a real HTTP
    // exchange time to progress, since stepped frames pass much faster than real ones. The final
    // call counts a condition met by the very last step.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 4000) {
        for (int frame = 0; frame < maxFrames && !done(); ++frame) {
            runner.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }

    // Takes two frames. The touch must be down during one step and lifted before the next, or the
    // controller would not see a complete press.
    void Press() {
        Engine::ScriptedInput::TouchDown(3, {500, 900});
        runner.Step();
        Engine::ScriptedInput::TouchUp(3, {500, 900});
        runner.Step();
    }

    // Pixels are stored row by row, with row 0 at the lower edge. The controller must already own
    // a picture, as the pointer is not checked.
    Engine::Color32 PixelAt(int x, int y) const {
        const auto& texture = *controller->OwnedTexture();
        return texture.GetPixels32()[static_cast<size_t>(y * texture.width() + x)];
    }

    // Null until a test stores the result of AddController here; the four pointers below are set
    // by AddController itself.
    MinimapOverlayController* controller = nullptr;
    Engine::CanvasGroup* panel = nullptr;
    Engine::RawImage* image = nullptr;
    Engine::AspectRatioFitter* fitter = nullptr;
    Engine::Text* phase = nullptr;
};

TEST_F(RouteOverviewTest, SegmentIsTheWayToTheVaultThenTheWayHome) {
    auto session = Loop(2);
    const auto& route = session->RouteWaypoints;
    // The vault's waypoint belongs to both segments: it ends the approach and starts the escape,
    // so the two drawn lines meet there.
    EXPECT_EQ(MinimapOverlayController::GetCurrentSegment(*session),
              (std::vector<GpsCoordinate>{route[0], route[1], route[2]}));
    session->CurrentPhase = RunPhase::Escape;
    EXPECT_EQ(MinimapOverlayController::GetCurrentSegment(*session),
              (std::vector<GpsCoordinate>{route[2], route[3], route[4]}));
    session->VaultWaypointIndex = 99;  // clamped to the last waypoint
    // Still in the escape, index 99 is held at 4, so the way home runs from the last waypoint to
    // itself and is a single point.
    EXPECT_EQ(MinimapOverlayController::GetCurrentSegment(*session).size(), 1u);
}

TEST_F(RouteOverviewTest, UrlHoldsStylePathPinsSizeTokenAndPadding) {
    Engine::Screen::SetSize(1080, 2400);
    // The trailing slash is deliberate: the expected URL has a single slash between the host and
    // the path.
    MinimapOverlayController::SetStaticImagesBaseUrl("https://images.example.test/");
    controller = &AddController(Token);
    // With the vault at the last of three waypoints, the approach segment is the whole route, so
    // the path overlay can be built from RouteWaypoints.
    auto session = Run({{0.01, 0.02}, {0.011, 0.0205}, {0.0125, 0.021}}, 2);
    const std::string url = controller->BuildStaticUrl(*session, MinimapOverlayController::GetCurrentSegment(*session));
    // Pins take the longitude first and six decimals: the waypoint at latitude 0.0125, longitude
    // 0.021 becomes (0.021000,0.012500). The vault's pin comes before the player's.
    const std::string pins = ",pin-s-star+ffd700(0.021000,0.012500),pin-s-circle+ffffff(" +
                             Engine::FormatInvariant("{0:F6},{1:F6}", gps->Longitude(), gps->Latitude()) + ")";
    EXPECT_EQ(url, "https://images.example.test/styles/v1/mapbox/dark-v11/static/" +
                       MinimapOverlayController::BuildPathOverlay(session->RouteWaypoints, "3B99FF", 4.0f) + pins +
                       "/auto/460x1024?access_token=" + Token + "&padding=60&logo=false&attribution=false");
}

TEST_F(RouteOverviewTest, EscapeIsOrangeAndStartsAtTheVault) {
    controller = &AddController(Token);
    auto session = Loop(2);
    session->CurrentPhase = RunPhase::Escape;
    const auto segment = MinimapOverlayController::GetCurrentSegment(*session);
    const std::string url = controller->BuildStaticUrl(*session, segment);
    // The search text includes the comma after the overlay, so the path must be followed by at
    // least one pin and not by further polyline text.
    EXPECT_NE(url.find("/static/" + MinimapOverlayController::BuildPathOverlay(segment, "FF6633", 4.0f) + ","),
              std::string::npos)
        << url;
    EXPECT_EQ(segment.front(), session->RouteWaypoints[2]);
}

TEST_F(RouteOverviewTest, PinsOnlyForAVaultInsideTheRouteAndAReadyGps) {
    controller = &AddController(Token);
    auto session = Loop(2);
    const auto segment = MinimapOverlayController::GetCurrentSegment(*session);
    struct Case {
        int vaultIndex;
        bool vaultPin;
    };
    // Index 0 is the start of the route and gets no pin; the last waypoint, 4, still does. -1 and
    // 5 lie just outside the list and must not be used to read it.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{4, true}, Case{5, false}, Case{-1, false}}) {
        session->VaultWaypointIndex = c.vaultIndex;
        const std::string url = controller->BuildStaticUrl(*session, segment);
        EXPECT_EQ(url.find("pin-s-star") != std::string::npos, c.vaultPin) << c.vaultIndex;
        EXPECT_NE(url.find("pin-s-circle+ffffff("), std::string::npos) << c.vaultIndex;
    }
    // The step lets the destruction take effect before the next URL is built. The player's pin
    // must then disappear without the request failing.
    Engine::Destroy(&gps->gameObject());
    runner.Step();
    EXPECT_EQ(controller->BuildStaticUrl(*session, segment).find("pin-s-circle"), std::string::npos);
    // A single point draws no line, so there is nothing to request and the URL is empty.
    EXPECT_EQ(controller->BuildStaticUrl(*session, {segment.front()}), "");
}

TEST_F(RouteOverviewTest, CoordinatesUseAPointUnderADecimalCommaCulture) {
    // With a decimal comma, 13,271235 would read as two numbers inside a pin whose own separator
    // is a comma. The expected pin also shows rounding to six places: 13.2712345678 becomes
    // 13.271235.
    Engine::Culture::SetCurrent(Engine::Culture::CommaDecimal());
    controller = &AddController(Token);
    auto session = Run({{52.5, 13.25}, {52.51, 13.26}, {52.5201234567, 13.2712345678}}, 2);
    const std::string url = controller->BuildStaticUrl(*session, MinimapOverlayController::GetCurrentSegment(*session));
    EXPECT_NE(url.find("pin-s-star+ffd700(13.271235,52.520123)"), std::string::npos) << url;
}

TEST_F(RouteOverviewTest, FallbackOfIdenticalPointsIsOneBrushSquareInTheMiddle) {
    controller = &AddController();
    controller->maxImageSize = 256;
    auto session = Run({{0.01, 0.02}, {0.01, 0.02}}, 0);
    // With the receiver gone and the vault at index 0, neither dot is drawn over the square that
    // is counted below.
    Engine::Destroy(&gps->gameObject());
    runner.Step();
    // Both points coincide, so the route has no extent to scale by; a least extent must stand in
    // for it.
    controller->DrawFallbackRoute(*session, session->RouteWaypoints);
    ASSERT_TRUE(controller->OwnedTexture());
    EXPECT_EQ(controller->OwnedTexture()->width(), 256);
    EXPECT_EQ(controller->OwnedTexture()->height(), 256);
    EXPECT_EQ(image->texture(), controller->OwnedTexture());
    // 0.00012° each way, nearly square at the equator: the middle pixel is painted, 3 × 3.
    const Engine::Color32 blue = Engine::Color32{56, 153, 255, 255};
    const Engine::Color32 background = Engine::Color32{26, 31, 41, 255};
    int painted = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) painted += PixelAt(x, y) == blue;
    // Nine pixels in the exact line colour mean one 3 × 3 brush mark, with no blended edges and no
    // second mark beside it.
    EXPECT_EQ(painted, 9);
    EXPECT_EQ(PixelAt(0, 0), background);
}

TEST_F(RouteOverviewTest, FallbackLineColourAndThicknessFollowThePhaseAndTheSetting) {
    controller = &AddController();
    controller->maxImageSize = 256;
    // Due east along a parallel: a wide, flat drawing area; the line runs along its middle row.
    auto session = Run({{0.01, 0.02}, {0.01, 0.025}}, 0);
    Engine::Destroy(&gps->gameObject());
    runner.Step();
    struct Case {
        RunPhase phase;
        int thickness;
        Engine::Color32 colour;
        int rows;
    };
    // The brush reaches thickness / 2 pixels, in whole numbers, to each side of its centre: 3
    // gives 1 + 1 + 1 = 3 rows, 4 gives 2 + 1 + 2 = 5, and 1 gives a single row.
    const Case cases[] = {{RunPhase::Approach, 3, {56, 153, 255, 255}, 3},
                          {RunPhase::Escape, 3, {255, 102, 51, 255}, 3},
                          {RunPhase::Approach, 4, {56, 153, 255, 255}, 5},
                          {RunPhase::Approach, 1, {56, 153, 255, 255}, 1}};
    for (const Case& c : cases) {
        session->CurrentPhase = c.phase;
        controller->fallbackLineThickness = c.thickness;
        controller->DrawFallbackRoute(*session, session->RouteWaypoints);
        int rows = 0;
        // Column 128 crosses the line away from its ends, so the painted rows in it are the line's
        // thickness.
        for (int y = 0; y < 256; ++y) rows += PixelAt(128, y) == c.colour;
        EXPECT_EQ(rows, c.rows) << c.thickness;
    }
}

TEST_F(RouteOverviewTest, FallbackOfARouteDueNorthIsTallAndNarrowWithItsLeastLatitudeInside) {
    controller = &AddController();
    auto session = Run({At(0, 0), At(2000, 0), At(2000, 100)}, 0);
    Engine::Destroy(&gps->gameObject());
    runner.Step();
    controller->DrawFallbackRoute(*session, session->RouteWaypoints);
    // The southern end lies 1/12 of the area's height above its lower edge.
    const int bottomRow = Engine::Mathf::RoundToInt(1023.0f / 12.0f);
    bool onRow = false;
    for (int x = 0; x < 1024; ++x) onRow |= PixelAt(x, bottomRow) == Engine::Color32{56, 153, 255, 255};
    EXPECT_TRUE(onRow);
    int columnsWithRoute = 0, widest = 0;
    for (int x = 0; x < 1024; ++x) {
        bool any = false;
        for (int y = 0; y < 1024; ++y) any |= PixelAt(x, y) == Engine::Color32{56, 153, 255, 255};
        columnsWithRoute += any;
        if (any) widest = x;
    }
    // At about 2400 m to 1023 pixels, the 100 m leg is some 43 pixels wide. A picture stretched to
    // fill the square would paint far more columns.
    EXPECT_LT(columnsWithRoute, 80);  // 100 m across 2 km, in an area about 60 px wide
    // The narrow area is centred, so the route's right-hand end lies near the middle column, 512,
    // and not at an edge of the image.
    EXPECT_GT(widest, 480);
    EXPECT_LT(widest, 560);
}

TEST_F(RouteOverviewTest, FallbackDotsOnlyForAVaultInsideTheRouteAndAReadyGps) {
    controller = &AddController();
    controller->maxImageSize = 256;
    auto session = Run({At(0, 0), At(400, 0), At(400, 400)}, 1);
    const Engine::Color32 gold{255, 217, 26, 255}, white{255, 255, 255, 255};
    auto count = [&](Engine::Color32 c) {
        int n = 0;
        for (const auto& p : controller->OwnedTexture()->GetPixels32()) n += p == c;
        return n;
    };
    controller->DrawFallbackRoute(*session, session->RouteWaypoints);
    // 113 is the number of whole-pixel offsets with x² + y² ≤ 36. An exact match also shows that
    // the disc is not clipped and that the player's disc does not cover it.
    EXPECT_EQ(count(gold), 113);   // a disc of radius 6
    EXPECT_GT(count(white), 100);  // the player's disc of radius 9, cut by the image's corner
    // Each dot loses its condition: index 0 removes the vault's, the missing receiver removes the
    // player's. Redrawing must give a fresh picture, with no dots left from the first one.
    session->VaultWaypointIndex = 0;
    Engine::Destroy(&gps->gameObject());
    runner.Step();
    controller->DrawFallbackRoute(*session, session->RouteWaypoints);
    EXPECT_EQ(count(gold), 0);
    EXPECT_EQ(count(white), 0);
}

TEST_F(RouteOverviewTest, PressDuringTheFadeInDoesNotCloseTheFirstPressAfterItDoes) {
    controller = &AddController();
    Loop();
    controller->ToggleOverview();
    EXPECT_TRUE(controller->IsOpen());
    EXPECT_LT(panel->alpha(), 0.1f);  // the fade's first step runs at once
    // The panel catches touches from the start of the opening, long before it can be seen, so a
    // press does not reach what lies behind it.
    EXPECT_TRUE(panel->blocksRaycasts());
    runner.Step();
    Press();  // two frames into a fade of 0.2 s
    EXPECT_TRUE(controller->IsOpen());
    EXPECT_FALSE(controller->IsReadyToCloseByTap());
    // A press counts as a close only from this point on. 64 frames are a second, ample for a fade
    // of 0.2 s.
    ASSERT_TRUE(StepUntil([&] { return controller->IsReadyToCloseByTap(); }, 64));
    EXPECT_FLOAT_EQ(panel->alpha(), 1.0f);
    EXPECT_EQ(phase->text(), "APPROACH");
    EXPECT_EQ(image->texture(), controller->OwnedTexture());  // no token: the drawn picture
    Press();
    EXPECT_FALSE(controller->IsOpen());
    // IsOpen turns false at the press itself, while the panel goes on catching touches until its
    // fade-out ends. Waiting for blocksRaycasts is therefore how these tests wait for the close to
    // finish.
    ASSERT_TRUE(StepUntil([&] { return !panel->blocksRaycasts(); }, 64));
    EXPECT_FLOAT_EQ(panel->alpha(), 0.0f);
    EXPECT_FALSE(panel->interactable());
}

TEST_F(RouteOverviewTest, LeavingTheRunClosesTheOverviewWithAFade) {
    controller = &AddController();
    auto session = Loop();
    controller->OpenOverview();
    ASSERT_TRUE(StepUntil([&] { return controller->IsReadyToCloseByTap(); }, 64));
    // The vault event takes the hub out of the running state, and the overview must follow without
    // a press or a call to CloseOverview.
    hub->TriggerVaultEvent();
    EXPECT_FALSE(controller->IsOpen());
    runner.Step();
    EXPECT_GT(panel->alpha(), 0.0f);  // fading out
    EXPECT_LT(panel->alpha(), 1.0f);
    ASSERT_TRUE(StepUntil([&] { return !panel->blocksRaycasts(); }, 64));
    // The overview does not open outside a session of two or more waypoints.
    session->RouteWaypoints.resize(1);
    controller->OpenOverview();
    EXPECT_FALSE(controller->IsOpen());
}

TEST_F(RouteOverviewTest, ClosingWhileOpeningNeverFadesIn) {
    controller = &AddController();
    Loop();
    controller->OpenOverview();
    runner.Step();
    // The toggle arrives while the opening sequence is still running. That sequence must stop, or
    // it would go on raising the alpha against the close and end up marking the panel as ready.
    controller->ToggleOverview();
    EXPECT_FALSE(controller->IsOpen());
    ASSERT_TRUE(StepUntil([&] { return !panel->blocksRaycasts(); }, 64));
    EXPECT_FLOAT_EQ(panel->alpha(), 0.0f);
    EXPECT_FALSE(controller->IsReadyToCloseByTap());
}

// The server and the log capture are members, so they exist before SetUp reads the address and
// outlive TearDown, which clears the base URL.
class RouteOverviewServerTest : public RouteOverviewTest {
protected:
    void SetUp() override {
        RouteOverviewTest::SetUp();
        MinimapOverlayController::SetStaticImagesBaseUrl(server.BaseUrl());
    }
    Tests::LoopbackServer server;
    Engine::LogCapture logs;
};

TEST_F(RouteOverviewServerTest, OverviewShowsTheServersImage) {
    Engine::Screen::SetSize(1080, 2400);
    // A tenth of the requested 460 × 1024, near enough. A smaller picture is accepted as it is,
    // and the fitter takes its shape from the picture and not from the request.
    const std::string png = Tests::SolidPng(46, 102, 0x204060FF);
    server.SetDefaultAnswer(Tests::ScriptedAnswer{.status = 200, .body = png, .contentType = "image/png"});
    controller = &AddController(Token);
    Loop();
    controller->OpenOverview();
    ASSERT_TRUE(StepUntil([&] { return controller->IsReadyToCloseByTap(); }));

    ASSERT_EQ(server.Requests().size(), 1u);
    const Tests::ReceivedRequest request = server.Requests()[0];
    EXPECT_EQ(request.method, "GET");
    // rfind with position 0 matches only at the beginning, which makes it a starts-with test.
    EXPECT_EQ(request.path.rfind("/styles/v1/mapbox/dark-v11/static/path-4+3B99FF-0.9(", 0), 0u) << request.path;
    EXPECT_NE(request.path.find("/auto/460x1024"), std::string::npos) << request.path;
    EXPECT_EQ(request.query, std::string("access_token=") + Token + "&padding=60&logo=false&attribution=false");

    const auto& shown = image->texture();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown, controller->OwnedTexture());
    EXPECT_EQ(shown->width(), 46);
    EXPECT_EQ(shown->height(), 102);
    // The picture has a single colour, so any index inside it would do; the check is that
    // 0x204060FF arrives as red, green, blue and alpha in that order.
    EXPECT_EQ(shown->GetPixels32()[23 * 46 + 50], (Engine::Color32{0x20, 0x40, 0x60, 0xFF}));
    EXPECT_FLOAT_EQ(fitter->aspectRatio(), 46.0f / 102.0f);
    EXPECT_EQ(logs.Count(Engine::LogType::Warning), 0) << logs.Joined();
}

TEST_F(RouteOverviewServerTest, AFailedRequestDrawsTheFallbackAndLogsNoToken) {
    server.SetDefaultAnswer(Tests::ScriptedAnswer{.status = 401, .body = "Not Authorized - Invalid Token"});
    controller = &AddController(Token);
    Loop();
    controller->OpenOverview();
    ASSERT_TRUE(StepUntil([&] { return controller->IsReadyToCloseByTap(); }));
    ASSERT_TRUE(controller->OwnedTexture());
    // The drawn picture is a square of maxImageSize, whatever the shape of the screen or of the
    // failed request.
    EXPECT_EQ(controller->OwnedTexture()->width(), 1024);
    EXPECT_EQ(controller->OwnedTexture()->height(), 1024);
    EXPECT_TRUE(logs.Contains("[MinimapOverlay] Static image failed: ")) << logs.Joined();
    // The token is part of the requested URL, so a warning that quoted the URL would put it in the
    // log.
    EXPECT_EQ(logs.Joined().find(Token), std::string::npos) << logs.Joined();
}

// What static-image servers were seen to answer with a 200: a page, two bytes of another format,
// a small PNG whose header claims a picture far larger than asked (1 GiB of pixels). Each is
// refused from its header, with the warning, and the fallback drawing is shown.
TEST_F(RouteOverviewServerTest, AnAnswerThatIsNoImageOfTheAskedSizeDrawsTheFallback) {
    Engine::Screen::SetSize(1080, 2400);  // asks for 460 × 1024
    // Each body comes with status 200 and an image content type, so neither of those can be what
    // gets it refused. The last picture is just two pixels too wide, which shows that the size
    // limit is exact.
    const struct {
        std::string body;
        const char* why;
    } cases[] = {
        {"<html>maintenance</html>", "not a PNG or JPEG"},
        {"P6", "not a PNG or JPEG"},
        {Tests::SixteenBitPgm(), "not a PNG or JPEG"},
        {Tests::BlankOneBitPng(16384, 16384), "16384 x 16384 pixels, more than 460 x 1024"},
        {Tests::SolidPng(462, 1024, 0x102030FF), "462 x 1024 pixels"},
    };
    for (const auto& c : cases) {
        server.SetDefaultAnswer(Tests::ScriptedAnswer{.status = 200, .body = c.body, .contentType = "image/png"});
        // The controller of the previous case is removed first, so that one overview at a time
        // answers the run and sends requests. On the first pass there is none yet.
        if (controller) Engine::Destroy(&controller->gameObject());
        controller = &AddController(Token);
        Loop();
        controller->OpenOverview();
        ASSERT_TRUE(StepUntil([&] { return controller->IsReadyToCloseByTap(); })) << c.why;
        ASSERT_TRUE(controller->OwnedTexture()) << c.why;
        // RouteOverview is the name a downloaded picture carries, so any other name means that the
        // answer was not used.
        EXPECT_NE(controller->OwnedTexture()->name, "RouteOverview") << c.why;
        EXPECT_EQ(image->texture(), controller->OwnedTexture()) << "the fallback drawing is shown: " << c.why;
        EXPECT_TRUE(logs.Contains("[MinimapOverlay] Static image failed: the answer is refused: ")) << logs.Joined();
        EXPECT_TRUE(logs.Contains(c.why)) << logs.Joined();
        // Without this, a later case that expects the same text could pass on the warning of an
        // earlier one.
        logs.Clear();
    }
}

TEST_F(RouteOverviewServerTest, AFallbackAfterADownloadReplacesAndDestroysTheDownloadedPicture) {
    Engine::Screen::SetSize(2400, 1080);
    const std::string png = Tests::SolidPng(1024, 460, 0x102030FF);
    server.SetDefaultAnswer(Tests::ScriptedAnswer{.status = 200, .body = png, .contentType = "image/png"});
    controller = &AddController(Token);
    Loop();
    controller->OpenOverview();
    ASSERT_TRUE(StepUntil([&] { return controller->IsReadyToCloseByTap(); }));
    // This reference keeps the object readable after the controller lets go of it, so destroyed()
    // can be asked later. Holding it does not prevent the destruction.
    const std::shared_ptr<Engine::Texture2D> downloaded = controller->OwnedTexture();
    ASSERT_EQ(downloaded->width(), 1024);
    ASSERT_EQ(downloaded->height(), 460);
    controller->CloseOverview();
    ASSERT_TRUE(StepUntil([&] { return !panel->blocksRaycasts(); }, 64));

    // The second opening fails, which forces the switch from the 1024 × 460 download to the drawn
    // square.
    server.SetDefaultAnswer(Tests::ScriptedAnswer{.status = 503});
    controller->OpenOverview();
    ASSERT_TRUE(StepUntil([&] { return controller->IsReadyToCloseByTap(); }));
    EXPECT_TRUE(downloaded->destroyed());
    EXPECT_EQ(controller->OwnedTexture()->width(), 1024);
    EXPECT_EQ(controller->OwnedTexture()->height(), 1024);
    EXPECT_FLOAT_EQ(fitter->aspectRatio(), 1.0f) << "the square drawing is shown square, not in the download's shape";
}

TEST_F(RouteOverviewServerTest, APressWhileThePictureIsPendingClosesThePanelAndDropsTheRequest) {
    server.SetDefaultAnswer(Tests::ScriptedAnswer::Hang());
    controller = &AddController(Token);
    Loop();
    controller->OpenOverview();
    // The press has to come after the request has reached the server and before an answer; an
    // earlier one would test a close without a request under way.
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 1; }));
    runner.RunFrames(3);
    ASSERT_TRUE(panel->blocksRaycasts()) << "the invisible panel catches the press";
    // The fade waits for the picture, so the panel is open and catching touches at alpha 0 for as
    // long as the server is silent.
    EXPECT_FLOAT_EQ(panel->alpha(), 0.0f);
    Press();
    EXPECT_FALSE(controller->IsOpen());
    ASSERT_TRUE(StepUntil([&] { return !panel->blocksRaycasts(); }, 64));
    EXPECT_FLOAT_EQ(panel->alpha(), 0.0f);
    runner.RunFrames(8);
    EXPECT_FALSE(controller->OwnedTexture()) << "no picture comes up after the close: the request is dropped";
    EXPECT_FALSE(image->texture());
    // Dropping the request is the player's choice and not a failure, so it must neither log a
    // warning nor draw the fallback.
    EXPECT_EQ(logs.Count(Engine::LogType::Warning), 0) << logs.Joined();

    // The next opening asks again and shows its answer.
    server.SetDefaultAnswer(
        Tests::ScriptedAnswer{.status = 200, .body = Tests::SolidPng(46, 102, 0x204060FF), .contentType = "image/png"});
    controller->OpenOverview();
    ASSERT_TRUE(StepUntil([&] { return controller->IsReadyToCloseByTap(); }));
    // The count of two shows that the dropped request was neither resumed nor repeated in the
    // background.
    EXPECT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(controller->OwnedTexture()->width(), 46);
}

}  // namespace
