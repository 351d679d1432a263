// The executable as a user calls it: exit statuses, the error for a bad name, and --json output
// that holds one object per run and nothing else.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Engine/IO/FileIO.h"
#include "Engine/IO/Json.h"
#include "Engine/Render/Texture2D.h"
#include "Tests/Support/GpuTest.h"
#include "Tests/Support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the `orvanta` beside this test binary with `args` (our own fixed words, no outside text).
Outcome RunOrvanta(const std::string& args, const fs::path& folder) {
    const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path() / "orvanta";
    const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
    // Keys from the environment must not reach the child: the tests expect none.
    const std::string command = "env -u ORS_API_KEY -u MAPBOX_ACCESS_TOKEN '" + exe.string() + "' " + args + " > '" +
                                out.string() + "' 2> '" + err.string() + "' < /dev/null";
    const int raw = std::system(command.c_str());
    Outcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = ReadFile(out);
    o.err = ReadFile(err);
    return o;
}

class Executable : public ::testing::Test {
protected:
    Tests::TempFolder folder{"orvanta-exe"};
    std::string DataDir() const { return " --data-dir '" + (folder.Path() / "data").string() + "'"; }
};

TEST_F(Executable, AnUnknownTierOrModeIsExitTwoWithTheValidNames) {
    const Outcome tier = RunOrvanta("--headless --tier Marathon" + DataDir(), folder.Path());
    EXPECT_EQ(tier.status, 2);
    EXPECT_NE(tier.err.find("valid tiers: QuickJob, StreetSweep, VaultRun, CityHeist, PhantomRun, ShadowHunt, DemoRun"),
              std::string::npos)
        << tier.err;
    EXPECT_TRUE(tier.out.empty());
    const Outcome mode = RunOrvanta("--headless --mode Easy" + DataDir(), folder.Path());
    EXPECT_EQ(mode.status, 2);
    EXPECT_NE(mode.err.find("valid modes: Standard, GhostProtocol, HotJob"), std::string::npos) << mode.err;
}

TEST_F(Executable, JsonModePrintsOneObjectPerRunAndNothingElse) {
    const Outcome o = RunOrvanta("--headless --json --runs 2 --seed 5" + DataDir(), folder.Path());
    ASSERT_EQ(o.status, 0) << o.err;
    std::istringstream lines(o.out);
    std::string line;
    int objects = 0;
    while (std::getline(lines, line)) {
        auto parsed = Engine::Json::Parse(line);
        ASSERT_TRUE(parsed.IsOk()) << "not JSON: " << line;
        const auto& j = parsed.Value();
        int key = 0;
        for (const char* expected : {"tier", "mode", "result", "route_length_m", "distance_m", "elapsed_s",
                                     "gold_earned", "catches", "peak_heat", "wallet_gold", "seed"}) {
            ASSERT_LT(key, static_cast<int>(j.size()));
            EXPECT_EQ(std::next(j.begin(), key).key(), expected);
            ++key;
        }
        EXPECT_EQ(j.size(), 11u);
        EXPECT_EQ(j["tier"], "DemoRun");
        EXPECT_EQ(j["result"], "finished");
        EXPECT_EQ(j["seed"], 5);
        ++objects;
    }
    EXPECT_EQ(objects, 2);
}

TEST_F(Executable, ARouteThatCannotBeGeneratedIsExitThree) {
    // A career tier needs the routing service's key; without one no route can be had.
    const Outcome o = RunOrvanta("--headless --json --tier QuickJob --seed 3" + DataDir(), folder.Path());
    EXPECT_EQ(o.status, 3) << o.err;
    auto parsed = Engine::Json::Parse(o.out.substr(0, o.out.find('\n')));
    ASSERT_TRUE(parsed.IsOk()) << o.out;
    EXPECT_EQ(parsed.Value()["result"], "route_failed");
}

TEST_F(Executable, WithoutJsonTheSeedIsLoggedAndASummaryPrinted) {
    const Outcome o = RunOrvanta("--headless --seed 77" + DataDir(), folder.Path());
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.err.find("[Orvanta] Seed 77"), std::string::npos);
    EXPECT_NE(o.out.find("Run DemoRun Standard: finished"), std::string::npos) << o.out;
}

TEST_F(Executable, ScreenshotsAreWrittenAtBootAndAtEveryStateTheRunEnters) {
    if (!Tests::RequireHeadlessGpu()) return;
    const fs::path shots = folder.Path() / "shots";
    const Outcome o = RunOrvanta(
        "--headless --seed 5 --screen 108x240 --screenshots '" + shots.string() + "'" + DataDir(), folder.Path());
    ASSERT_EQ(o.status, 0) << o.err;
    const char* expected[] = {"01-boot.png",  "02-GeneratingRoute.png", "03-InRun.png",   "04-VaultEvent.png",
                              "05-InRun.png", "06-RunFinished.png",     "07-MainMenu.png"};
    for (const char* name : expected) {
        const fs::path file = shots / name;
        EXPECT_NE(o.err.find("[Screenshots] Wrote " + file.string()), std::string::npos) << name;
        const auto bytes = Engine::FileIO::ReadAllBytes(file);
        ASSERT_TRUE(bytes.IsOk()) << name;
        Engine::Texture2D picture(1, 1);
        ASSERT_TRUE(
            picture.LoadImage(std::span(reinterpret_cast<const uint8_t*>(bytes.Value().data()), bytes.Value().size())));
        EXPECT_EQ(picture.width(), 108);
        EXPECT_EQ(picture.height(), 240);
        // The map camera's ground colour, opaque: the frame was drawn, not left empty.
        const Engine::Color32 c = picture.GetPixels32()[0];
        EXPECT_EQ(c.a, 255);
        EXPECT_GT(c.b, c.r) << name;
    }
}

TEST_F(Executable, WithoutScreenshotsNothingIsDrawnAndNoPictureWritten) {
    const Outcome o = RunOrvanta("--headless --seed 5" + DataDir(), folder.Path());
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err.find("[Graphics]"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("[Screenshots]"), std::string::npos);
}

}  // namespace
