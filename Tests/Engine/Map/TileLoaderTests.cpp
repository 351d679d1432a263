// Tiles fetched over real HTTP from a loopback tile server: the right z/x/y with the token,
// a bounded number in flight, error pages and refusals never cached nor retried within a
// minute, a second run served from disk without requests, and no token in any log line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Map/TileLoader.h"
#include "Tests/Support/LoopbackServer.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPng.h"

namespace {

namespace fs = std::filesystem;
using Engine::TileId;
using Engine::TileLoader;
using Engine::TileLoaderSettings;
using Engine::TileLoadState;
using Engine::TileSource;
using Tests::LoopbackServer;
using Tests::ScriptedAnswer;

// Contains a slash and a plus, which mean something else inside a URL. Sent unencoded it would
// change the path or the query, so the loader has to send the form below.
constexpr const char* Token = "pk.secret/token+1";
constexpr const char* EncodedToken = "pk.secret%2Ftoken%2B1";

std::string TilePath(const TileId& t) { return "/tiles/" + t.ToString() + ".png"; }

// The delay holds back the server's answer, which lets a test keep a request in flight or fix the
// order in which answers arrive.
ScriptedAnswer Png(std::uint32_t rgba, double delay = 0.0) {
    return {.status = 200, .body = Tests::SolidPng(16, 16, rgba), .contentType = "image/png", .delaySeconds = delay};
}

struct TileLoaderTest : ::testing::Test {
    // Runs after the loaders local to a test are gone but before the server and the temporary
    // folder, which are members, are destroyed.
    void TearDown() override { Engine::ResetForTests(); }
    LoopbackServer server;
    Tests::TempFolder temp{"tile-loader"};
    // The clock the loaders are given. It moves only when a test changes it, so waiting out a
    // minute costs no real time.
    double now = 1000.0;

    TileSource Source() const {
        return {.urlTemplate = server.BaseUrl() + "/tiles/{z}/{x}/{y}.png?access_token={token}", .token = Token};
    }
    TileLoaderSettings Settings() const {
        TileLoaderSettings s;
        // Loaders made from these settings within one test share this folder, which is how a later
        // loader finds the tiles an earlier one stored.
        s.diskCacheFolder = temp.Path();
        s.requestTimeoutSeconds = 5.0;
        return s;
    }
    std::unique_ptr<TileLoader> Make(TileLoaderSettings settings) {
        // The closure reads the fixture's clock through this at each call, so a change to it
        // reaches loaders that already exist. A loader must not outlive the fixture.
        return std::make_unique<TileLoader>(Source(), std::move(settings), [this] { return now; });
    }
    // Steps the loader and the web client until done holds; false after about ten seconds.
    static bool StepUntil(TileLoader& loader, const std::function<bool()>& done) {
        // The loader is stepped before the condition is asked, so the condition sees the state
        // after the latest step.
        return LoopbackServer::PollUntil([&] {
            loader.Step();
            return done();
        });
    }
    // Ready and Failed are the two ends of a fetch. A tile that is Missing or Loading keeps the
    // wait going, so tiles that are never requested must not be waited for with this.
    static bool AllSettled(TileLoader& loader, const std::vector<TileId>& tiles) {
        for (const auto& t : tiles) {
            const auto state = loader.State(t);
            if (state != TileLoadState::Ready && state != TileLoadState::Failed) return false;
        }
        return true;
    }
};

TEST_F(TileLoaderTest, FetchesTheWantedTilesWithTheTokenAndDecodesThem) {
    const std::vector<TileId> tiles{{17, 70416, 42985}, {17, 70417, 42985}, {17, 70416, 42984}};
    const std::uint32_t colours[] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF};
    for (int i = 0; i < 3; ++i) server.Answer("GET", TilePath(tiles[i]), Png(colours[i]));
    TileLoaderSettings settings = Settings();
    settings.maxRequestsInFlight = 1;  // one at a time, so they reach the server in the order asked
    auto loader = Make(settings);
    loader->Want(tiles);
    ASSERT_TRUE(StepUntil(*loader, [&] { return AllSettled(*loader, tiles); }));

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "/tiles/17/70416/42985.png") << "nearest first";
    EXPECT_EQ(requests[2].path, "/tiles/17/70416/42984.png");
    // The server must see the percent-encoded token: the slash as %2F and the plus as %2B.
    for (const auto& r : requests) EXPECT_EQ(r.query, std::string("access_token=") + EncodedToken);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(loader->Find(tiles[i]), nullptr) << tiles[i].ToString();
        const auto* image = &loader->Find(tiles[i])->image;
        EXPECT_EQ(image->width, 16);
        EXPECT_EQ(image->PixelAt(8, 8), colours[i]);
    }
    EXPECT_EQ(loader->DiskCache()->Count(), 3u);
}

TEST_F(TileLoaderTest, KeepsAtMostTheAllowedRequestsInFlight) {
    std::vector<TileId> tiles;
    for (int i = 0; i < 5; ++i) {
        tiles.push_back({17, 100 + i, 200});
        // Answers held back for 0.2 s make the downloads overlap. With instant answers the count
        // might never reach the limit, and the test would prove nothing.
        server.Answer("GET", TilePath(tiles.back()), Png(0x808080FF, 0.2));
    }
    TileLoaderSettings settings = Settings();
    settings.maxRequestsInFlight = 2;
    auto loader = Make(settings);
    loader->Want(tiles);
    std::size_t most = 0;
    ASSERT_TRUE(StepUntil(*loader, [&] {
        most = std::max(most, loader->InFlight());
        return AllSettled(*loader, tiles);
    }));
    // Equality checks both sides: the limit is not passed, and two downloads really do run at
    // once.
    EXPECT_EQ(most, 2u);
    EXPECT_EQ(server.RequestCount(), 5u);
    for (const auto& t : tiles) EXPECT_EQ(loader->State(t), TileLoadState::Ready);
}

TEST_F(TileLoaderTest, AnErrorPageAndARefusalAreNeverCachedNorRetriedWithinAMinute) {
    const TileId page{17, 1, 1}, refused{17, 2, 1};
    // The status is 200, so only the content can tell the loader that this is no tile.
    server.Answer("GET", TilePath(page),
                  {.status = 200, .body = "<html>Service unavailable</html>", .contentType = "text/html"});
    // A refusal whose body happens to be a picture must still never be kept.
    server.Answer("GET", TilePath(refused),
                  {.status = 401, .body = Tests::SolidPng(16, 16, 0xFF00FFFF), .contentType = "image/png"});
    auto loader = Make(Settings());
    const std::vector<TileId> tiles{page, refused};
    loader->Want(tiles);
    ASSERT_TRUE(StepUntil(*loader, [&] { return AllSettled(*loader, tiles); }));

    for (const auto& t : tiles) {
        EXPECT_EQ(loader->State(t), TileLoadState::Failed) << t.ToString();
        EXPECT_EQ(loader->Find(t), nullptr);
        EXPECT_FALSE(loader->DiskCache()->Contains(t));
    }
    // Looks at the folder itself, not just the index, so a partly written file left behind would
    // be noticed too.
    EXPECT_TRUE(fs::is_empty(loader->DiskCache()->Folder()));

    // The clock has stood still since the failures, so both tiles are now 59 s into their wait.
    now += 59.0;
    for (int i = 0; i < 20; ++i) loader->Step();
    EXPECT_EQ(server.RequestCount(), 2u) << "no second request within a minute";

    // 59 + 2 = 61 s, just past the minute. The page now gets a real picture, while the refused
    // tile keeps its 401, so one retry succeeds and the other fails again.
    now += 2.0;
    server.Answer("GET", TilePath(page), Png(0x00FF00FF));
    // NOTE: the two retries are in flight together; wait for the refusal's second answer too, or the
    // count below races the server.
    ASSERT_TRUE(StepUntil(*loader, [&] {
        return loader->State(page) == TileLoadState::Ready && server.RequestCount() >= 4u &&
               loader->State(refused) == TileLoadState::Failed;
    }));
    EXPECT_EQ(server.RequestCount(), 4u) << "both asked again after the minute";
    EXPECT_TRUE(loader->DiskCache()->Contains(page));
    EXPECT_FALSE(loader->DiskCache()->Contains(refused));
}

// What tile servers were seen to send: another format under an image type, a picture far larger
// than a tile, a BMP. Each is refused from its first bytes, before any pixel is decoded, and
// neither kept in memory nor written to the disk.
TEST_F(TileLoaderTest, OnlyPngOrJpegTilesOfAtMostTheSourcesTileSizeAreDecodedAndCached) {
    // 2 + 52 = 54 bytes of header, which is the pixel offset stored at byte 10 below.
    std::string bmp = "BM" + std::string(52, '\0');
    bmp[18] = 1, bmp[22] = 1, bmp[26] = 1, bmp[28] = 24;  // 1 × 1, 24 bits
    bmp[10] = 54, bmp[14] = 40;
    // The length is given because the text starts with a zero byte; without it the string would
    // end there and be empty. The fourth byte pads the row of three colour bytes to a multiple of
    // four.
    bmp += std::string("\0\0\xFF\0", 4);
    struct Case {
        TileId tile;
        std::string body;
        // A piece of text that must appear in the log, so that a tile refused for a different
        // reason does not pass.
        const char* why;
    };
    const Case cases[] = {
        {{17, 1, 1}, Tests::SixteenBitPgm(), "not a PNG or JPEG"},
        {{17, 2, 1}, Tests::SolidPng(4096, 4096, 0x336699FF), "4096 x 4096 pixels, more than 512 x 512"},
        {{17, 3, 1}, Tests::BlankOneBitPng(1024, 512), "1024 x 512 pixels"},
        {{17, 4, 1}, bmp, "not a PNG or JPEG"},
    };
    std::vector<TileId> tiles;
    for (const Case& c : cases) {
        // All four claim to be image/png, so the declared type cannot be what gets them refused.
        // The last of the large ones is too wide but not too high.
        server.Answer("GET", TilePath(c.tile), {.status = 200, .body = c.body, .contentType = "image/png"});
        tiles.push_back(c.tile);
    }
    const TileId fine{17, 5, 1};
    server.Answer("GET", TilePath(fine), {.status = 200, .body = Tests::SolidPng(512, 512, 0x112233FF)});
    tiles.push_back(fine);
    // A fresh loader and capture for each case tie the log line, the memory count and the empty
    // folder to that one tile. The good tile is left for afterwards, since the loaders share the
    // folder and it would no longer be empty.
    for (const Case& c : cases) {
        Engine::LogCapture log;
        auto loader = Make(Settings());
        const std::vector<TileId> one{c.tile};
        loader->Want(one);
        ASSERT_TRUE(StepUntil(*loader, [&] { return AllSettled(*loader, one); }));
        EXPECT_EQ(loader->State(c.tile), TileLoadState::Failed) << c.why;
        EXPECT_EQ(loader->MemoryBytes(), 0u) << c.why;
        EXPECT_TRUE(fs::is_empty(loader->DiskCache()->Folder())) << c.why;
        EXPECT_TRUE(log.Contains(c.why)) << log.Joined();
    }
    auto loader = Make(Settings());
    loader->Want(tiles);
    ASSERT_TRUE(StepUntil(*loader, [&] { return AllSettled(*loader, tiles); }));
    // 512 x 512 is the bound itself and must pass; the bad tiles asked for beside it do not hold
    // it back.
    EXPECT_EQ(loader->State(fine), TileLoadState::Ready) << "a tile of the source's own size is kept";
    EXPECT_EQ(loader->DiskCache()->Count(), 1u);
}

TEST_F(TileLoaderTest, TheMemoryCacheIsBoundedInBytesOfPixels) {
    std::vector<TileId> tiles;
    for (int i = 0; i < 6; ++i) {
        tiles.push_back({17, 10 + i, 10});
        server.Answer("GET", TilePath(tiles.back()), {.status = 200, .body = Tests::SolidPng(256, 256, 0x808080FF)});
    }
    TileLoaderSettings settings = Settings();
    settings.memoryCacheBytes = 3 * 256 * 256 * 4;  // three tiles of 256², or one of 512² and no more
    auto loader = Make(settings);
    loader->Want(tiles);
    // Waits for the requests to finish, not for AllSettled: three of the six pictures cannot stay
    // in memory, so not all six can be Ready at the same time.
    ASSERT_TRUE(StepUntil(*loader, [&] { return server.RequestCount() == tiles.size() && loader->InFlight() == 0; }));
    EXPECT_EQ(loader->MemoryCount(), 3u);
    // 3 x 256 x 256 x 4 = 786432 bytes: the cache may be filled to its last byte, and what counts
    // is decoded pixels, not the size of the PNG files.
    EXPECT_EQ(loader->MemoryBytes(), settings.memoryCacheBytes);
}

// A token in the URL's path is a credential like a token in the query: masked in every line,
// never sent over plain http to a remote host, never carried along a redirect.
TEST_F(TileLoaderTest, ATokenAnywhereInTheTemplateIsACredential) {
    Engine::LogCapture log;
    // Names under .invalid are reserved and never resolve, so the failed state alone would not
    // show a refusal; the log line checked below does.
    TileLoader remote(TileSource{.urlTemplate = "http://tiles.invalid/{token}/{z}/{x}/{y}.png", .token = Token},
                      Settings(), [this] { return now; });
    const std::vector<TileId> tiles{{17, 1, 1}};
    remote.Want(tiles);
    ASSERT_TRUE(StepUntil(remote, [&] { return AllSettled(remote, tiles); }));
    EXPECT_EQ(remote.State(tiles[0]), TileLoadState::Failed);
    EXPECT_TRUE(log.Contains("Refused to send a credential")) << log.Joined();

    // Stands for the other host and has a good picture ready, so following the redirect would show
    // both as a request here and as a tile that is Ready.
    LoopbackServer elsewhere;
    elsewhere.Answer("GET", "/17/1/1.png", Png(0xFF0000FF));
    // The redirect's target repeats the encoded token, so a log line quoting the Location header
    // unmasked would be caught by the search at the end.
    server.Answer("GET", "/" + std::string(EncodedToken) + "/17/1/1.png",
                  {.status = 302, .headers = {{"Location", elsewhere.BaseUrl() + "/17/1/1.png?echo=" + EncodedToken}}});
    TileLoader redirected(TileSource{.urlTemplate = server.BaseUrl() + "/{token}/{z}/{x}/{y}.png", .token = Token},
                          Settings(), [this] { return now; });
    redirected.Want(tiles);
    ASSERT_TRUE(StepUntil(redirected, [&] { return AllSettled(redirected, tiles); }));
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(elsewhere.RequestCount(), 0u) << "the redirect is not followed";
    EXPECT_EQ(redirected.State(tiles[0]), TileLoadState::Failed);
    // Looks for the raw form, the encoded form and the beginning they share, so a token masked
    // only in part, or cut off at its slash, is found as well.
    for (const std::string& form : {std::string(Token), std::string(EncodedToken), std::string("pk.secret")})
        EXPECT_FALSE(log.Contains(form)) << log.Joined();
}

TEST_F(TileLoaderTest, ASecondRunIsServedFromTheDiskWithoutRequests) {
    const std::vector<TileId> tiles{{17, 5, 5}, {17, 6, 5}, {17, 5, 6}, {17, 6, 6}, {17, 7, 5}, {17, 7, 6}};
    for (const auto& t : tiles) server.Answer("GET", TilePath(t), Png(0x123456FF));
    {
        // Lives in its own block, so the first loader is destroyed before the second one opens the
        // same folder. What the second finds can then come only from disk.
        auto first = Make(Settings());
        first->Want(tiles);
        ASSERT_TRUE(StepUntil(*first, [&] { return AllSettled(*first, tiles); }));
    }
    ASSERT_EQ(server.RequestCount(), tiles.size());

    auto second = Make(Settings());
    second->Want(tiles);
    second->Step();
    // Six tiles are on disk and one step takes in four; the second step brings the other two.
    EXPECT_EQ(second->MemoryCount(), 4u) << "disk reads are spread over frames";
    second->Step();
    for (const auto& t : tiles) {
        ASSERT_NE(second->Find(t), nullptr) << t.ToString();
        EXPECT_EQ(second->Find(t)->image.PixelAt(3, 3), 0x123456FFu);
    }
    EXPECT_EQ(server.RequestCount(), tiles.size()) << "no request in the second run";
    // The loader's own count agrees with the server's: nothing was even attempted.
    EXPECT_EQ(second->RequestsSent(), 0u);
}

TEST_F(TileLoaderTest, AServerThatCannotBeReachedIsLoggedOnceWithoutTheToken) {
    Engine::LogCapture log;
    // Nothing listens on this local port, so connecting fails without relying on an outside
    // network.
    TileSource source{.urlTemplate = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) +
                                     "/t/{z}/{x}/{y}.png?access_token={token}",
                      .token = Token};
    TileLoader loader(source, Settings(), [this] { return now; });
    const std::vector<TileId> tiles{{17, 1, 1}, {17, 2, 1}, {17, 3, 1}};
    loader.Want(tiles);
    ASSERT_TRUE(StepUntil(loader, [&] { return AllSettled(loader, tiles); }));
    for (const auto& t : tiles) EXPECT_EQ(loader.State(t), TileLoadState::Failed);
    // Three tiles fail for the same cause and produce one warning between them, so a long outage
    // does not flood the log.
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 1) << log.Joined();
    EXPECT_EQ(log.Joined().find("secret"), std::string::npos) << log.Joined();
    // The host is kept out of the log along with the token.
    EXPECT_EQ(log.Joined().find("127.0.0.1"), std::string::npos) << log.Joined();
}

TEST_F(TileLoaderTest, TilesArrivingAgainAfterFailuresAreLoggedOnce) {
    Engine::LogCapture log;
    const TileId bad{17, 1, 1}, good{17, 2, 1};
    server.Answer("GET", TilePath(bad), {.status = 500, .body = "oops"});
    // The delay of 0.3 s lets the error arrive first. If the good tile came before it, there would
    // be no failure to recover from and no line about tiles arriving again.
    server.Answer("GET", TilePath(good), Png(0xFFFFFFFF, 0.3));
    auto loader = Make(Settings());
    const std::vector<TileId> tiles{bad, good};
    loader->Want(tiles);
    ASSERT_TRUE(StepUntil(*loader, [&] { return AllSettled(*loader, tiles); }));
    EXPECT_TRUE(log.Contains("status 500")) << log.Joined();
    EXPECT_TRUE(log.Contains("[TileMap] map tiles arrive again")) << log.Joined();
}

TEST_F(TileLoaderTest, ADownloadNoLongerWantedGivesUpItsPlace) {
    const TileId old{17, 1, 1}, fresh{17, 9, 9};
    // This request never gets an answer and holds the single place allowed. The new tile can load
    // only if the loader abandons the old one.
    server.Answer("GET", TilePath(old), ScriptedAnswer::Hang());
    server.Answer("GET", TilePath(fresh), Png(0x00FF00FF));
    TileLoaderSettings settings = Settings();
    settings.maxRequestsInFlight = 1;
    auto loader = Make(settings);
    const std::vector<TileId> first{old};
    loader->Want(first);
    // One step sends the request, so the old tile already occupies the place when the wanted list
    // changes.
    loader->Step();
    EXPECT_EQ(loader->State(old), TileLoadState::Loading);
    const std::vector<TileId> second{fresh};
    loader->Want(second);
    ASSERT_TRUE(StepUntil(*loader, [&] { return loader->State(fresh) == TileLoadState::Ready; }));
    // An abandoned download counts as not loaded rather than as failed, because the server never
    // refused it.
    EXPECT_EQ(loader->State(old), TileLoadState::Missing);
}

TEST_F(TileLoaderTest, AMissingTilesParentComesFromTheDiskToFillTheGap) {
    // One zoom level up halves x and y, rounding down, so the parent of 17/70416/42985 is
    // 16/35208/21492.
    const TileId child{17, 70416, 42985};
    server.Answer("GET", TilePath(child.Parent()), Png(0x445566FF));
    {
        auto first = Make(Settings());
        const std::vector<TileId> parent{child.Parent()};
        first->Want(parent);
        ASSERT_TRUE(StepUntil(*first, [&] { return first->State(child.Parent()) == TileLoadState::Ready; }));
    }
    // Keeps the child loading for the rest of the test, so the gap that the parent fills stays
    // open.
    server.Answer("GET", TilePath(child), ScriptedAnswer::Hang());
    auto second = Make(Settings());
    const std::vector<TileId> wanted{child};
    second->Want(wanted);
    second->Step();
    EXPECT_EQ(second->State(child), TileLoadState::Loading);
    ASSERT_NE(second->Peek(child.Parent()), nullptr) << "the parent came from the disk";
    // One request is the first loader's for the parent, the other the child's. It is polled for
    // because the request reaches the server some time after the step that sent it.
    ASSERT_TRUE(LoopbackServer::PollUntil([&] { return server.RequestCount() == 2; })) << "the child is being fetched";
    // Further steps give the loader time to ask for the parent as well; a parent is taken from
    // disk to fill a gap but not fetched for it.
    for (int i = 0; i < 10; ++i) second->Step();
    EXPECT_EQ(server.RequestCount(), 2u) << "and the parent is not";
}

TEST_F(TileLoaderTest, OfflineAndBrokenSourcesRequestNothing) {
    Engine::LogCapture log;
    TileLoader offline(TileSource{}, Settings());
    // The template has no {y}, so no tile could be addressed with it. The loader treats it like
    // having no source.
    TileLoader broken(TileSource{.urlTemplate = "https://h/key-777/{z}/{x}.png"}, Settings());
    EXPECT_TRUE(offline.IsOffline());
    EXPECT_TRUE(broken.IsOffline());
    const std::vector<TileId> tiles{{17, 1, 1}};
    for (TileLoader* loader : {&offline, &broken}) {
        loader->Want(tiles);
        loader->Step();
        EXPECT_EQ(loader->RequestsSent(), 0u);
        // Missing, not Failed: nothing was tried. The order of the checks matters little here,
        // since neither loader ever has a request to wait for.
        EXPECT_EQ(loader->State(tiles[0]), TileLoadState::Missing);
    }
    // One warning for the two loaders together, and it must not repeat the part of the template's
    // path that could be a key.
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 1) << log.Joined();
    EXPECT_EQ(log.Joined().find("key-777"), std::string::npos);
}

}  // namespace
