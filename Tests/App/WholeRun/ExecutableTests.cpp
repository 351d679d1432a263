// The executable as a user calls it: exit statuses, the error for a bad name, --json output
// that holds one object per run and nothing else, and the start checks that refuse a data
// folder, a wallet, an assets folder or a tier before anything is played, leaving the data
// folder as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "App/Pictures/ScreenshotRecorder.h"
#include "App/Pictures/TourIndex.h"
#include "Engine/IO/FileIO.h"
#include "Engine/IO/FolderLock.h"
#include "Engine/IO/Json.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/Text/Culture.h"
#include "Engine/Text/Format.h"
#include "Scripts/Routing/RouteService.h"
#include "Tests/Support/GpuTest.h"
#include "Tests/Support/LoopbackServer.h"
#include "Tests/Support/RoutingServiceAnswers.h"
#include "Tests/Support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 until a run has been read back. No process can exit with -1, since exit
// codes run from 0 to 255, so a run that was never read cannot pass for one with an expected code.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// A file that is missing or cannot be opened reads as an empty string, not as an error.
// TwoProcessesOnOneDataFolderLoseNoGold relies on this when it polls an output file that may not
// exist yet.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The single quotes make the shell take the path as one word, spaces and dollar signs included.
// The path itself must hold no single quote.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The `orvanta` beside this test binary, keys from the environment taken away (the tests expect
// none) unless `environment` sets one ("NAME=value").
std::string OrvantaCommand(const std::string& args, const std::string& environment = {}) {
    // The link /proc/self/exe leads to the running test binary, so the program is found whatever
    // the working directory is. It exists on Linux.
    const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path() / "orvanta";
    // env removes the named variables first and applies assignments afterwards, so `environment`
    // can set one that was just taken away, as "DISPLAY=:87" does. It goes in unquoted and must
    // therefore already be a valid shell word. Standard input is /dev/null, so a read meets the
    // end of file at once instead of waiting on a terminal.
    return "env -u ORS_API_KEY -u MAPBOX_ACCESS_TOKEN -u DISPLAY -u WAYLAND_DISPLAY " + environment + " " +
           Quoted(exe) + " " + args + " < /dev/null";
}

// Runs orvanta with `args` (our own fixed words, no outside text).
Outcome RunOrvanta(const std::string& args, const fs::path& folder, const std::string& environment = {}) {
    // The next run in the same folder overwrites both files, which is why they are read back
    // before this function returns. They lie beside the data folder, not in it, so
    // Contents(Data()) does not see them.
    const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
    const std::string command = OrvantaCommand(args, environment) + " > " + Quoted(out) + " 2> " + Quoted(err);
    // system() returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512,
    // and WEXITSTATUS turns it back into 2. If the shell was ended by a signal or could not be
    // started, WIFEXITED is false and the outcome keeps -1.
    const int raw = std::system(command.c_str());
    Outcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = ReadFile(out);
    o.err = ReadFile(err);
    return o;
}

// Runs orvanta where no file can grow (a full disk, as far as the process can tell): writes to
// files fail with EFBIG. Its output goes through pipes, which the limit does not touch, and its
// status comes back as a last line "exit=N" on standard output.
Outcome RunOrvantaWithoutRoomToWrite(const std::string& args, const fs::path& folder) {
    const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
    // The trap makes the write fail with EFBIG where SIGXFSZ would otherwise kill the process; an
    // ignored signal stays ignored across exec. Trap and limit sit in a subshell, so both cat
    // processes can still fill their files. Descriptor 3 is the outer pipe. The order of
    // redirections matters: 2>&1 first sends errors into the inner pipe, then 1>&3 moves standard
    // output to the outer one. Swapped, both streams would end up in the outer pipe.
    const std::string command = "{ (trap '' XFSZ; ulimit -f 0; " + OrvantaCommand(args) +
                                "; echo \"exit=$?\") 2>&1 1>&3 | cat > " + Quoted(err) + "; } 3>&1 | cat > " +
                                Quoted(out);
    Outcome o;
    // This is the status of the last cat in the pipeline, not of orvanta. A failure here means
    // that the output was not captured, so the outcome goes back with status -1.
    if (std::system(command.c_str()) != 0) return o;
    o.out = ReadFile(out);
    o.err = ReadFile(err);
    // The search runs from the end, so the same text earlier in the program's own output does no
    // harm. With "{...}\nexit=5\n" the mark is at the "e", atoi reads from 5 characters further on
    // and gives 5, and the resize leaves "{...}\n" as the output.
    const size_t mark = o.out.rfind("exit=");
    if (mark == std::string::npos) return o;
    o.status = std::atoi(o.out.c_str() + mark + 5);
    o.out.resize(mark);
    return o;
}

// Every entry of a folder with its content (folders as "<folder>"), the lock file left out:
// what "left as it was" compares.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    // The map sorts by name, so two snapshots compare equal whatever order the directory was read
    // in. Subfolders are not entered.
    std::map<std::string, std::string> entries;
    std::error_code error;
    // With the error_code overloads a folder that does not exist gives an empty map instead of an
    // exception.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name == Engine::FolderLock::FileName) continue;
        std::error_code typeError;
        // symlink_status does not follow links, so a link, even one in a loop, is recorded as
        // "<not a file>" just as a folder is. A regular file that may not be read is recorded with
        // empty content: the comparison then shows that it is still there, not what it holds.
        entries[name] = it->symlink_status(typeError).type() == fs::file_type::regular ? ReadFile(it->path())
                                                                                       : std::string("<not a file>");
    }
    return entries;
}

// A wallet a player would not want to lose.
constexpr const char* SavedWallet =
    R"({"GoldBalance": 1234, "TotalGoldEarned": 5000, "UnlockedSkillNodes": ["street_sweep"], "DailyJobSeed": "2026-01-02"})";

// GoogleTest builds a new fixture object for each test. The data folder is only named here, not
// created, so a test can also check that a refused start did not create it.
class Executable : public ::testing::Test {
protected:
    Tests::TempFolder folder{"orvanta-exe"};
    fs::path Data() const { return folder.Path() / "data"; }
    // The leading space lets the option be appended directly to other arguments.
    std::string DataDir() const { return " --data-dir " + Quoted(Data()); }
    void WriteWallet() const {
        fs::create_directories(Data());
        // The stream is a temporary and closes at the end of the statement, so the wallet is
        // flushed to disk before a run reads it.
        std::ofstream(Data() / "wallet.json") << SavedWallet;
    }
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(Executable, AnUnknownTierOrModeIsExitTwoWithTheValidNames) {
    const Outcome tier = RunOrvanta("--headless --tier Marathon" + DataDir(), folder.Path());
    EXPECT_EQ(tier.status, 2);
    // The names are matched as one string, order included, so a new or renamed tier has to be
    // entered here as well. The modes below are matched the same way.
    EXPECT_NE(tier.err.find("valid tiers: QuickJob, StreetSweep, VaultRun, CityHeist, PhantomRun, ShadowHunt, DemoRun"),
              std::string::npos)
        << tier.err;
    EXPECT_TRUE(tier.out.empty());
    const Outcome mode = RunOrvanta("--headless --mode Easy" + DataDir(), folder.Path());
    EXPECT_EQ(mode.status, 2);
    EXPECT_NE(mode.err.find("valid modes: Standard, GhostProtocol, HotJob"), std::string::npos) << mode.err;
}

TEST_F(Executable, WhatOnlyAWindowCanPlayIsExitTwoWithTheReasonWhereThereIsNone) {
    struct Case {
        std::string args;
        std::string environment;
        std::string reason;
    };
    // The expected wording differs with the cause: "plays only in a window" where --headless was
    // asked for, "play only in a window" where there is no display. The GPX file is never created,
    // yet the reason expected is the window and not the missing file.
    const Case cases[] = {
        {"--window", "", "no display"},
        {"--window", "DISPLAY=:87", "no display"},  // announced, but no server answers there
        {"--headless --gpx " + Quoted(folder.Path() / "missing.gpx"), "", "--gpx plays only in a window"},
        {"--headless --location-fix 52.5,13.4", "", "--location-fix plays only in a window"},
        {"--gpx " + Quoted(folder.Path() / "missing.gpx"), "", "play only in a window"},
        {"--location-fix 52.5,13.4", "", "play only in a window"},
    };
    for (const Case& c : cases) {
        const Outcome o = RunOrvanta(c.args + DataDir(), folder.Path(), c.environment);
        EXPECT_EQ(o.status, 2) << c.args << "\n" << o.err;
        EXPECT_TRUE(Has(o.err, c.reason)) << c.args << "\n" << o.err;
        // The cases share one data folder, so a wallet written by one of them would fail the later
        // ones too.
        EXPECT_FALSE(fs::exists(Data() / "wallet.json")) << c.args << ": nothing is played";
    }
}

TEST_F(Executable, JsonModePrintsOneObjectPerRunAndNothingElse) {
    const Outcome o = RunOrvanta("--headless --json --runs 2 --seed 5" + DataDir(), folder.Path());
    ASSERT_EQ(o.status, 0) << o.err;
    std::istringstream lines(o.out);
    std::string line;
    int objects = 0;
    // A log line that strayed onto standard output would not parse and would end the test here.
    while (std::getline(lines, line)) {
        auto parsed = Engine::Json::Parse(line);
        ASSERT_TRUE(parsed.IsOk()) << "not JSON: " << line;
        const auto& j = parsed.Value();
        // The keys are compared by position, so their order is part of what is fixed here. The
        // size is asserted before std::next, which must not step past the end of an object with
        // too few keys.
        int key = 0;
        for (const char* expected :
             {"tier", "mode", "result", "route_length_m", "distance_m", "elapsed_s", "gold_earned", "catches",
              "peak_heat", "wallet_gold", "saved", "seed", "nodes_bought", "claimed_gold"}) {
            ASSERT_LT(key, static_cast<int>(j.size()));
            EXPECT_EQ(std::next(j.begin(), key).key(), expected);
            ++key;
        }
        // The loop above would not notice additional keys after the last expected one; the count
        // does.
        EXPECT_EQ(j.size(), 14u);
        // No --tier is given, so this also fixes DemoRun as the default.
        EXPECT_EQ(j["tier"], "DemoRun");
        EXPECT_EQ(j["result"], "finished");
        EXPECT_EQ(j["saved"], true);
        // Both runs report the 5 from the command line; the seed is not counted up from run to
        // run.
        EXPECT_EQ(j["seed"], 5);
        ++objects;
    }
    EXPECT_EQ(objects, 2);
}

TEST_F(Executable, ARouteThatCannotBeGeneratedIsExitThree) {
    // A career tier needs the routing service's key; without one no route can be had.
    const Outcome o = RunOrvanta("--headless --json --tier QuickJob --seed 3" + DataDir(), folder.Path());
    EXPECT_EQ(o.status, 3) << o.err;
    // A failed route still prints its object. Only the first line is parsed; if there is no
    // newline, find returns npos and substr takes the whole output.
    auto parsed = Engine::Json::Parse(o.out.substr(0, o.out.find('\n')));
    ASSERT_TRUE(parsed.IsOk()) << o.out;
    EXPECT_EQ(parsed.Value()["result"], "route_failed");
}

TEST_F(Executable, WithoutADisplayThePlainCommandPlaysHeadlessWithANote) {
    // The README's main command on a machine without a display: the headless job, not a failure.
    const Outcome o = RunOrvanta("--json --tier QuickJob --seed 3" + DataDir(), folder.Path());
    // The status is the same 3 as with --headless, because QuickJob has no routing key here
    // either. What tells the two apart is the note, and it goes to standard error so that standard
    // output keeps to JSON.
    EXPECT_EQ(o.status, 3) << o.err;
    EXPECT_TRUE(Has(o.err, "no display here, so the headless run plays instead")) << o.err;
    EXPECT_TRUE(Has(o.out, "route_failed")) << o.out;
}

TEST_F(Executable, WithoutJsonTheSeedIsLoggedAndASummaryPrinted) {
    const Outcome o = RunOrvanta("--headless --seed 77" + DataDir(), folder.Path());
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.err.find("[Orvanta] Seed 77"), std::string::npos);
    EXPECT_NE(o.out.find("Run DemoRun Standard: finished"), std::string::npos) << o.out;
    // The newline is part of the text searched for, so the logged path must end exactly where the
    // data folder's does.
    const std::string dataLine = "[Orvanta] Data folder: " + Data().string() + "\n";
    ASSERT_TRUE(Has(o.err, dataLine)) << o.err;
    // The first and the last match are at the same position only if the line occurs once.
    EXPECT_EQ(o.err.find(dataLine), o.err.rfind(dataLine)) << "logged once";
}

TEST_F(Executable, TheScreensWriteNumbersInTheLocalesCultureAndTheJsonStaysInvariant) {
    struct Case {
        const char* locale;
        const char* decimal;  // on the result screen
        bool warned;          // the locale is not installed: one warning, then the invariant culture
    };
    constexpr const char* CommaLocale = "de_DE.UTF-8";  // generated by scripts/setup
    // Without the comma locale the test could not tell a culture that is applied from one that is
    // ignored. On CI its absence is a failure, so the check cannot drop out unnoticed; elsewhere
    // the test is skipped.
    if (!Engine::Culture::FromLocale(CommaLocale)) {
        const char* ci = std::getenv("CI");
        ASSERT_FALSE(ci && std::string(ci) == "true") << CommaLocale << " is missing; scripts/setup generates it";
        GTEST_SKIP() << CommaLocale << " is not installed here; scripts/setup generates it";
    }
    const std::string warning = "[Culture] The locale 'xx_QQ.UTF-8' is unknown or not installed";
    // The unknown locale must fall back to the point and warn. C.UTF-8 also writes a point but
    // must not warn.
    for (const Case& c : {Case{CommaLocale, ",", false}, Case{"xx_QQ.UTF-8", ".", true}, Case{"C.UTF-8", ".", false}}) {
        SCOPED_TRACE(c.locale);
        // LC_ALL overrides LANG and the separate LC_ variables, so the locale of the machine
        // running the test plays no part.
        const Outcome o =
            RunOrvanta("--headless --json --seed 5" + DataDir(), folder.Path(), std::string("LC_ALL=") + c.locale);
        ASSERT_EQ(o.status, 0) << o.err;
        auto parsed = Engine::Json::Parse(o.out.substr(0, o.out.find('\n')));
        ASSERT_TRUE(parsed.IsOk()) << "the JSON keeps its points: " << o.out;
        const double meters = parsed.Value()["distance_m"].get<double>();
        // The distance as the result screen writes it, with the culture's decimal separator.
        std::string distance = Engine::FormatInvariant("{0:F1} km", static_cast<float>(meters) / 1000.0f);
        // For example, a distance_m of 5230 is formatted as "5.2 km", and under the German locale
        // the screen must show "5,2 km". The JSON was parsed above with a point in the number in
        // either case.
        distance.replace(distance.find('.'), 1, c.decimal);
        EXPECT_TRUE(Has(o.err, "[HeadlessDriver] Result screen: distance " + distance + ", time ")) << o.err;
        // Comparing the two flags checks both directions: the warning must appear for the unknown
        // locale and must be absent for the others.
        EXPECT_EQ(Has(o.err, warning), c.warned) << o.err;
        if (c.warned) EXPECT_EQ(o.err.find(warning), o.err.rfind(warning)) << "said once";
    }
}

TEST_F(Executable, AScreenshotsFolderThatCannotTakeFilesIsExitTwoNamingItBeforeTheRun) {
    const fs::path file = folder.Path() / "a-file";
    std::ofstream(file) << "keep me";
    // Three ways in which a folder cannot be had: the path is a file, its parent is a file, and
    // /proc lets nobody create entries, not even root.
    std::vector<fs::path> folders{file, file / "below", "/proc/pictures"};
    for (const fs::path& pictures : folders) {
        // Unlike the tests that look at pictures, this one does not ask for a GPU, since the
        // refusal has to come before anything is drawn.
        const Outcome o =
            RunOrvanta("--headless --json --seed 1 --data-dir " + Quoted(Data()) + " --screenshots " + Quoted(pictures),
                       folder.Path());
        EXPECT_EQ(o.status, 2) << pictures;
        EXPECT_TRUE(Has(o.err, "orvanta: cannot use the screenshots folder")) << o.err;
        EXPECT_TRUE(Has(o.err, pictures.string())) << o.err;
        EXPECT_TRUE(o.out.empty()) << o.out;
    }
    EXPECT_EQ(ReadFile(file), "keep me");
}

TEST_F(Executable, ADataFolderThatCannotTakeFilesIsExitTwoNamingItAndNothingRuns) {
    const fs::path file = folder.Path() / "a-file";
    std::ofstream(file) << "keep me";
    // The first two paths would need a file to be a folder; /proc exists as a folder but takes no
    // new files. These three hold for root too, so the list is never empty of cases.
    std::vector<fs::path> folders{file, file / "below", "/proc"};
    const fs::path readOnly = folder.Path() / "read-only";
    if (geteuid() != 0) {  // permissions bind every user but root
        fs::create_directories(readOnly);
        // Read and execute allow listing and entering the folder but not creating a file in it, so
        // a check that the folder exists is not enough to pass.
        fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
        folders.push_back(readOnly);
    }
    for (const fs::path& data : folders) {
        const Outcome o = RunOrvanta("--headless --json --seed 1 --data-dir " + Quoted(data), folder.Path());
        EXPECT_EQ(o.status, 2) << data;
        EXPECT_TRUE(Has(o.err, "orvanta: cannot use the data folder")) << o.err;
        EXPECT_TRUE(Has(o.err, data.string())) << o.err;
        EXPECT_FALSE(Has(o.err, "Crash reporter")) << "refused before the boot: " << o.err;
        EXPECT_TRUE(o.out.empty()) << o.out;
    }
    EXPECT_EQ(ReadFile(file), "keep me");
    // Deleting entries from a folder needs write permission on it, so it is given back before the
    // fixture goes away. The loop above uses EXPECT and not ASSERT, so this line is reached after
    // a failed check too.
    if (geteuid() != 0) fs::permissions(readOnly, fs::perms::owner_all);
}

TEST_F(Executable, ASaveThatFailsDuringARunIsReportedAndExitsFiveLeavingTheWalletAsItWas) {
    WriteWallet();
    const auto before = Contents(Data());
    // The reports go through pipes, so they still arrive although no file can be written. That
    // lets the test see a finished run whose save failed.
    const Outcome o = RunOrvantaWithoutRoomToWrite("--headless --json --seed 5" + DataDir(), folder.Path());
    EXPECT_EQ(o.status, 5) << o.err;
    auto report = Engine::Json::Parse(o.out.substr(0, o.out.find('\n')));
    ASSERT_TRUE(report.IsOk()) << o.out;
    EXPECT_EQ(report.Value()["result"], "finished");
    EXPECT_EQ(report.Value()["saved"], false);
    // 1234 is the balance WriteWallet stored, so a larger value shows that the run's gold was
    // added before the save failed.
    EXPECT_GT(report.Value()["wallet_gold"].get<int>(), 1234) << "the run's gold, in memory only";
    EXPECT_TRUE(Has(o.err, "Failed to save wallet.json")) << o.err;
    // The whole folder is compared, so a partly written temporary file left behind would fail this
    // too.
    EXPECT_EQ(Contents(Data()), before);

    const Outcome text = RunOrvantaWithoutRoomToWrite("--headless --seed 5" + DataDir(), folder.Path());
    EXPECT_EQ(text.status, 5);
    EXPECT_TRUE(Has(text.out, "NOT SAVED")) << text.out;
}

TEST_F(Executable, ALockedTierIsExitTwoNamingTheNodeThatOpensIt) {
    const Outcome o = RunOrvanta("--headless --json --tier ShadowHunt --seed 2" + DataDir(), folder.Path());
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_TRUE(Has(o.err, "orvanta: the tier ShadowHunt is locked: the skill node 'shadow_hunt'")) << o.err;
    EXPECT_TRUE(o.out.empty()) << o.out;
    auto wallet = Engine::Json::ReadFile(Data() / "wallet.json");
    // Either no wallet was written or it holds 0 gold. The default of -1 makes a wallet without a
    // balance fail instead of passing as unpaid.
    EXPECT_TRUE(!wallet.IsOk() || wallet.Value().value("GoldBalance", -1) == 0) << "nothing was paid";

    // Unlocked first, the tier is played: without a routing key its route cannot be had.
    const Outcome unlocked =
        RunOrvanta("--headless --json --tier ShadowHunt --unlock-all --seed 2" + DataDir(), folder.Path());
    // Status 3 instead of 2 is the point: the lock no longer refuses the tier, and the run gets as
    // far as asking for a route.
    EXPECT_EQ(unlocked.status, 3) << unlocked.err;
    EXPECT_TRUE(Has(unlocked.err, "--unlock-all: every skill node is unlocked")) << unlocked.err;
    auto after = Engine::Json::ReadFile(Data() / "wallet.json");
    ASSERT_TRUE(after.IsOk()) << after.Error();
    const auto& nodes = after.Value()["UnlockedSkillNodes"];
    // The nodes are looked up in the file, not in the log, which shows that the unlocking was
    // saved although the route failed.
    EXPECT_NE(std::find(nodes.begin(), nodes.end(), "shadow_hunt"), nodes.end());
}

TEST_F(Executable, ALockedModeIsExitTwoAndAnUnlockedOneIsChosenInTheMenu) {
    const Outcome locked = RunOrvanta("--headless --json --mode HotJob --seed 2" + DataDir(), folder.Path());
    EXPECT_EQ(locked.status, 2) << locked.err;
    EXPECT_TRUE(Has(locked.err, "orvanta: the mode HotJob is locked")) << locked.err;
    EXPECT_TRUE(locked.out.empty()) << locked.out;

    // The demo tier's card is shown for the job and hidden again after it; the mode comes from its toggle.
    const Outcome played =
        RunOrvanta("--headless --json --mode HotJob --unlock-all --seed 2" + DataDir(), folder.Path());
    EXPECT_EQ(played.status, 0) << played.err;
    // This matches raw text, so it depends on the compact JSON form and on tier, mode and result
    // following each other in that order.
    EXPECT_TRUE(Has(played.out, "\"tier\":\"DemoRun\",\"mode\":\"HotJob\",\"result\":\"finished\"")) << played.out;
    const auto settings = Engine::Json::ReadFile(Data() / "settings.json");
    // A missing settings file is as good as one without the key. A stored value would mean that
    // showing the card for this job had changed the player's own setting.
    EXPECT_TRUE(!settings.IsOk() || !settings.Value().contains("demo_run_visible")) << "the demo switch is left unset";
}

TEST_F(Executable, TheTierIsChosenOnItsCardInTheMenu) {
    WriteWallet();  // owns street_sweep, which the menu preselects
    // StreetSweep alone would prove little, since the menu preselects it; QuickJob shows that a
    // different card is really chosen. The log is searched for the display name, not for the name
    // used on the command line.
    for (const auto& [tier, shown] : {std::pair{"QuickJob", "Quick Job"}, std::pair{"StreetSweep", "Street Sweep"}}) {
        const Outcome o =
            RunOrvanta(std::string("--headless --json --seed 2 --tier ") + tier + DataDir(), folder.Path());
        // Without a routing key the route cannot be had; the menu asked for the tier its card chose.
        EXPECT_EQ(o.status, 3) << o.err;
        EXPECT_TRUE(Has(o.err, std::string("Generating route — tier: ") + shown + ", mode: Standard")) << o.err;
    }
}

TEST_F(Executable, AMissingOrIncompleteAssetsFolderIsExitTwoNamingItAndNothingIsSaved) {
    WriteWallet();
    const auto before = Contents(Data());
    const fs::path empty = folder.Path() / "no-assets";
    fs::create_directories(empty);
    const fs::path partial = folder.Path() / "partial-assets";
    // The test works on a copy, so the file removed next is not taken from the assets that other
    // tests use.
    fs::copy(ORVANTA_ASSETS_DIR, partial, fs::copy_options::recursive);
    // A single missing template must be enough for a refusal, even though the rest of the folder
    // is complete.
    fs::remove(partial / "Resources" / "DailyJobs" / "Templates" / "long_haul.json");
    for (const fs::path& assets : {empty, partial, folder.Path() / "nowhere"}) {
        const Outcome o = RunOrvanta("--headless --seed 4 --assets-dir " + Quoted(assets) + DataDir(), folder.Path());
        EXPECT_EQ(o.status, 2) << assets;
        EXPECT_TRUE(Has(o.err, "orvanta: the assets folder " + assets.string())) << o.err;
        EXPECT_FALSE(Has(o.err, "Orvanta →")) << "no editor menu here: " << o.err;
        EXPECT_TRUE(o.out.empty()) << o.out;
        // Checked after each of the three folders, so the message names the one whose run changed
        // the data.
        EXPECT_EQ(Contents(Data()), before) << "the day's jobs are not wiped";
    }
}

TEST_F(Executable, ASecondProcessOnTheDataFolderIsExitTwoAndTouchesNothing) {
    WriteWallet();
    // A run that has the folder to itself removes files with such names, as
    // TemporaryFilesOfInterruptedWritesAreRemovedAndNothingElse shows. Here the file must survive,
    // so the lock has to be taken before the cleaning up.
    const fs::path stale = Data() / ".wallet.json.tmp-4000000-3";
    std::ofstream(stale) << "half a wallet";
    const auto before = Contents(Data());

    // Another process holds the folder.
    const int held = ::open((Data() / Engine::FolderLock::FileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    // LOCK_NB makes a folder that is already locked fail the assertion at once instead of blocking
    // the test.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const Outcome o = RunOrvanta("--headless --json --runs 3 --seed 6" + DataDir(), folder.Path());
    EXPECT_EQ(o.status, 2);
    EXPECT_TRUE(Has(o.err, "orvanta: cannot use the data folder: " + Data().string() + " is in use")) << o.err;
    EXPECT_TRUE(o.out.empty()) << o.out;
    EXPECT_EQ(Contents(Data()), before) << "not even another process's temporary file is removed";
    ::close(held);

    // Alone, it plays; the gold of both sessions adds up.
    const Outcome alone = RunOrvanta("--headless --json --seed 6" + DataDir(), folder.Path());
    EXPECT_EQ(alone.status, 0) << alone.err;
    auto report = Engine::Json::Parse(alone.out.substr(0, alone.out.find('\n')));
    ASSERT_TRUE(report.IsOk()) << alone.out;
    auto wallet = Engine::Json::ReadFile(Data() / "wallet.json");
    ASSERT_TRUE(wallet.IsOk());
    // The wallet began with 1234, so after one run that earned 200, for example, it must hold
    // 1434.
    EXPECT_EQ(wallet.Value()["GoldBalance"], 1234 + report.Value()["gold_earned"].get<int>());
}

TEST_F(Executable, TwoProcessesOnOneDataFolderLoseNoGold) {
    WriteWallet();
    // The first plays many runs; the second starts once the first has reported its first run. Ten
    // frames a second keep the first's runs cheap (a sanitizer build draws every screen's layout).
    const fs::path firstOut = folder.Path() / "first.txt";
    // exec replaces the shell with the command, so the process ID from fork becomes orvanta's and
    // waitpid below gets orvanta's status directly.
    const std::string first = "exec " + OrvantaCommand("--headless --json --runs 40 --dt 0.1 --seed 10" + DataDir()) +
                              " > " + Quoted(firstOut) + " 2> /dev/null";
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", first.c_str(), static_cast<char*>(nullptr));
        // Reached only if the shell could not be started. _exit skips the exit handlers and stream
        // buffers copied from the test process, which must not run or be flushed twice. The 127
        // then fails the status check below.
        _exit(127);
    }
    ASSERT_GT(child, 0);
    // Waits up to 2000 times 5 ms, about 10 seconds, for the first complete line. By then the
    // first process has the data folder, and most of its 40 runs should still lie ahead.
    for (int wait = 0; wait < 2000 && !Has(ReadFile(firstOut), "\n"); ++wait) usleep(5000);
    const Outcome second = RunOrvanta("--headless --json --runs 3 --seed 11" + DataDir(), folder.Path());
    int status = 0;
    // The child is reaped before the checks, and its output and the wallet are read only after
    // that: both are final once it has ended.
    ASSERT_EQ(waitpid(child, &status, 0), child);

    EXPECT_EQ(second.status, 2) << second.err;
    EXPECT_TRUE(Has(second.err, "is in use by another process")) << second.err;
    EXPECT_TRUE(second.out.empty()) << second.out;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::istringstream lines(ReadFile(firstOut));
    std::string line;
    int runs = 0, paid = 0;
    while (std::getline(lines, line)) {
        auto report = Engine::Json::Parse(line);
        ASSERT_TRUE(report.IsOk()) << line;
        paid += report.Value()["gold_earned"].get<int>();
        ++runs;
    }
    // The sum below means something only if the report of no run is missing, so the count is
    // checked first.
    EXPECT_EQ(runs, 40);
    auto wallet = Engine::Json::ReadFile(Data() / "wallet.json");
    ASSERT_TRUE(wallet.IsOk());
    EXPECT_EQ(wallet.Value()["GoldBalance"], 1234 + paid) << "every reported run's gold is in the wallet";
}

TEST_F(Executable, TemporaryFilesOfInterruptedWritesAreRemovedAndNothingElse) {
    fs::create_directories(Data());
    // The names to be removed share one pattern: a dot, a file name, ".tmp-", a number, a dash and
    // a second number.
    const std::vector<std::string> stale{".wallet.json.tmp-4000000-3", ".settings.json.tmp-12-0",
                                         ".write-check.tmp-77-1"};
    // Each name misses the pattern in one way: "x" where the first number belongs, no leading dot,
    // no file name before ".tmp-", no likeness at all, and no second number.
    const std::vector<std::string> kept{".wallet.json.tmp-x-1", "wallet.json.tmp-5-1", ".tmp-5-1", "notes.txt",
                                        ".wallet.json.tmp-5-"};
    for (const auto& name : stale) std::ofstream(Data() / name) << "{";
    for (const auto& name : kept) std::ofstream(Data() / name) << "mine";
    const Outcome o = RunOrvanta("--headless --seed 8" + DataDir(), folder.Path());
    EXPECT_EQ(o.status, 0) << o.err;
    for (const auto& name : stale) {
        EXPECT_FALSE(fs::exists(Data() / name)) << name;
        EXPECT_TRUE(Has(o.err, "Removed " + name)) << name;
    }
    // The content is compared as well as the name, so a kept file that had been rewritten would
    // fail too.
    for (const auto& name : kept) EXPECT_EQ(ReadFile(Data() / name), "mine") << name;
}

TEST_F(Executable, AWalletThatCannotBeReadIsKeptAndExitsTwoNamingIt) {
    const fs::path wallet = Data() / "wallet.json";
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; SavedWallet is a
        // constant at namespace scope.
        void (*make)(const fs::path& wallet);
    };
    std::vector<Case> cases{
        {"a folder in its place",
         [](const fs::path& w) {
             fs::create_directories(w);
             std::ofstream(w / "inside") << "x";
         }},
        {"a loop of links",
         [](const fs::path& w) {
             // wallet.json points to "loop" and "loop" points back to wallet.json, so opening
             // either one fails even though both entries exist.
             fs::create_symlink("loop", w);
             fs::create_symlink("wallet.json", w.parent_path() / "loop");
         }},
    };
    if (geteuid() != 0) {  // permissions bind every user but root
        cases.push_back({"no permission to read", [](const fs::path& w) {
                             std::ofstream(w) << SavedWallet;
                             // The owner may write but not read. A program that took the failed
                             // read for a missing wallet could save a new one over it.
                             fs::permissions(w, fs::perms::owner_write);
                         }});
    }
    for (const Case& c : cases) {
        // Each case needs the wallet's path free, so the previous folder or links are cleared away
        // first.
        fs::remove_all(Data());
        fs::create_directories(Data());
        c.make(wallet);
        const auto before = Contents(Data());
        const Outcome o = RunOrvanta("--headless --json --seed 9" + DataDir(), folder.Path());
        EXPECT_EQ(o.status, 2) << c.what;
        EXPECT_TRUE(Has(o.err, "orvanta: cannot read " + wallet.string())) << c.what << ": " << o.err;
        EXPECT_TRUE(Has(o.err, "kept as it is")) << o.err;
        EXPECT_TRUE(o.out.empty()) << o.out;
        EXPECT_EQ(Contents(Data()), before) << c.what << ": not moved aside, not saved over";
    }
}

TEST_F(Executable, AFrameTimeBelowTheClocksResolutionIsExitTwo) {
    const Outcome o = RunOrvanta("--headless --dt 0.000001" + DataDir(), folder.Path());
    EXPECT_EQ(o.status, 2);
    EXPECT_TRUE(Has(o.err, "--dt needs a frame time from 0.001 to 0.25 seconds")) << o.err;
    // The fixture does not create the data folder, so its absence shows that the option was
    // refused before the folder was set up.
    EXPECT_FALSE(fs::exists(Data()));
}

TEST_F(Executable, ScreenshotsShowEachScreenSettledInTheOrderAPlayerMeetsThem) {
    if (!Tests::RequireHeadlessGpu()) return;
    const fs::path shots = folder.Path() / "shots";
    const Outcome o = RunOrvanta(
        "--headless --seed 5 --screen 108x240 --screenshots '" + shots.string() + "'" + DataDir(), folder.Path());
    ASSERT_EQ(o.status, 0) << o.err;
    // The pictures are numbered in the order taken: the disclaimer, the main menu, the skill tree and
    // a node's sheet, the route setup and the countdown, then the run with the route overview's, the
    // developer overlay's and the pause dialog's moments in the approach (pictures pause the run
    // once, 40 s in), the vault and the escape, the result, and the missions and statistics tabs.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(shots)) files.push_back(entry.path());
    // A directory is read in no particular order. The names begin with a number of fixed width, so
    // sorting them as text gives the order in which the pictures were taken.
    std::ranges::sort(files);
    std::vector<std::string> moments;
    // Drops the two digits and the dash, so "07-run-approach" becomes "run-approach".
    for (const fs::path& file : files) moments.push_back(file.stem().string().substr(3));
    const std::vector<std::string> expected = {
        "disclaimer",    "main-menu",         "skill-tree",      "skill-sheet",     "route-setup",     "countdown",
        "run-approach",  "overview-approach", "overlay-main",    "feedback-stage1", "feedback-stage2", "pause-dialog",
        "vault-cracked", "run-escape",        "overview-escape", "results",         "missions-tab",    "stats-tab"};
    // The expected moments have to appear in this order, but other pictures may lie between them.
    // Each search starts just after the last match, so a moment that was taken too early is not
    // found and counts as missing.
    auto next = moments.begin();
    for (const std::string& moment : expected) {
        next = std::find(next, moments.end(), moment);
        ASSERT_NE(next, moments.end()) << moment << " is missing or out of order";
        ++next;
    }
    // Every picture had settled: the frame after it looked the same (the recorder compares them).
    EXPECT_FALSE(Has(o.err, "had not settled")) << o.err;
    std::unique_ptr<Engine::Texture2D> previous;
    std::string previousName;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const std::string moment = file.stem().string().substr(3);
        std::string words = moment;
        std::ranges::replace(words, '-', ' ');
        // A caption equal to the file's own words, such as "main menu" for "main-menu", counts as
        // no caption, so a new moment needs an entry of its own in TourCaption.
        EXPECT_NE(Orvanta::App::TourCaption(moment), words) << name << " has no caption of its own";
        EXPECT_NE(o.err.find("[Screenshots] Wrote " + file.string()), std::string::npos) << name;
        const auto bytes = Engine::FileIO::ReadAllBytes(file);
        ASSERT_TRUE(bytes.IsOk()) << name;
        // The 1 by 1 size is a placeholder: loading the image replaces it with the picture's own
        // size, which is checked next.
        auto picture = std::make_unique<Engine::Texture2D>(1, 1);
        ASSERT_TRUE(picture->LoadImage(
            std::span(reinterpret_cast<const uint8_t*>(bytes.Value().data()), bytes.Value().size())));
        EXPECT_EQ(picture->width(), 108);
        EXPECT_EQ(picture->height(), 240);
        // The map camera's ground colour, opaque: the frame was drawn, not left empty.
        const Engine::Color32 c = picture->GetPixels32()[0];
        EXPECT_EQ(c.a, 255);
        EXPECT_GT(c.b, c.r) << name;
        // No two pictures in a row show the same.
        if (previous)
            EXPECT_GT(Orvanta::App::ChangedShare(*previous, *picture, Orvanta::App::ScreenshotRecorder::SettledLevels),
                      0.005f)
                << name << " shows what " << previousName << " shows";
        // The picture is handed on only after the comparison, and it is not used again in this
        // pass. The first one has no predecessor and is not compared.
        previous = std::move(picture);
        previousName = name;
    }
}

TEST_F(Executable, ADemoRunPicturesItsHelicopterSearch) {
    if (!Tests::RequireHeadlessGpu()) return;
    const fs::path shots = folder.Path() / "shots";
    const Outcome o = RunOrvanta(
        "--headless --tier DemoRun --screen 108x240 --screenshots '" + shots.string() + "'" + DataDir(), folder.Path());
    ASSERT_EQ(o.status, 0) << o.err;
    int searches = 0;
    // ends_with gives a bool that is added as 0 or 1, so this counts the matching files whatever
    // their leading numbers are.
    for (const auto& entry : fs::directory_iterator(shots))
        searches += entry.path().stem().string().ends_with("-map-helicopter");
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(Has(o.err, "[SpecialEventDirector] Demo run — forced helicopter count: 1.")) << o.err;
}

TEST_F(Executable, TheTourPagesItsPicturesUnderPlainCaptionsInTheOrderTaken) {
    if (!Tests::RequireHeadlessGpu()) return;
    const fs::path shots = folder.Path() / "tour";
    const Outcome o =
        RunOrvanta("--headless --seed 11 --tour --screen 108x240 --screenshots '" + shots.string() + "'" + DataDir(),
                   folder.Path());
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_FALSE(Has(o.err, "had not settled")) << o.err;
    const auto page = Engine::FileIO::ReadAllText(shots / "index.html");
    ASSERT_TRUE(page.IsOk());
    size_t at = 0;
    for (const char* caption : {"The disclaimer", "The main menu", "The skill tree", "Route setup", "Countdown",
                                "The run: approach", "Paused", "The vault cracked", "The run: escape",
                                "The helicopter search", "The result", "Today&#39;s jobs", "The statistics"}) {
        // The tags on both sides make the whole caption match, so "Paused" cannot be found inside
        // a longer one. Each search starts from the previous match, which checks the order as
        // well. The apostrophe in "Today&#39;s" is expected in its escaped HTML form.
        at = page.Value().find(std::string("</b>") + caption + "</figcaption>", at);
        ASSERT_NE(at, std::string::npos) << caption << " is missing or out of order";
    }
}

TEST_F(Executable, WithoutScreenshotsNothingIsDrawnAndNoPictureWritten) {
    const Outcome o = RunOrvanta("--headless --seed 5" + DataDir(), folder.Path());
    EXPECT_EQ(o.status, 0);
    // The log is the evidence here: if either tag appears, graphics were started or a picture was
    // handled without being asked for.
    EXPECT_EQ(o.err.find("[Graphics]"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("[Screenshots]"), std::string::npos);
}

// Buying skill nodes through the tree's node sheet before the runs (--buy).
class BuyingNodes : public Executable {
protected:
    // No node is owned at the start, so whatever a test finds unlocked later was bought during its
    // run.
    void WriteWalletWithGold(int gold) const {
        fs::create_directories(Data());
        std::ofstream(Data() / "wallet.json")
            << R"({"GoldBalance": )" << gold << R"(, "UnlockedSkillNodes": [], "DailyJobSeed": "2026-01-02"})";
    }
    // Lines that do not parse are dropped silently, so callers assert the number of lines before
    // they read lines[0].
    static std::vector<Engine::OrderedJson> JsonLines(const std::string& out) {
        std::vector<Engine::OrderedJson> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (auto parsed = Engine::Json::Parse(line); parsed.IsOk()) lines.push_back(parsed.Value());
        return lines;
    }
};

TEST_F(BuyingNodes, ANodeBoughtThroughTheSheetOpensItsTierWhichIsThenPlayed) {
    Tests::LoopbackServer routing;
    // The route comes from this local server, so the test needs no network. The server object has
    // to outlive the run below, which is why it is declared first.
    routing.Answer("POST", Orvanta::Routing::RouteService::Endpoint, Tests::RoundTripHandler(1.0));
    WriteWalletWithGold(1000);
    const Outcome o = RunOrvanta(
        "--headless --json --seed 21 --dt 0.25 --tier StreetSweep --buy street_sweep "
        "--routing-url " +
            routing.BaseUrl() + DataDir(),
        folder.Path(), "ORS_API_KEY=buy-test-key");
    // With a key in the environment and a server that answers, the career tier finishes; the same
    // kind of run without a key ends with status 3.
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(Has(o.err, "[HeadlessDriver] --buy: bought the skill node 'street_sweep'.")) << o.err;
    const auto lines = JsonLines(o.out);
    ASSERT_EQ(lines.size(), 1u) << o.out;
    EXPECT_EQ(lines[0]["tier"], "StreetSweep");
    EXPECT_EQ(lines[0]["result"], "finished");
    EXPECT_EQ(lines[0]["nodes_bought"], Engine::OrderedJson::array({"street_sweep"}));
    // The node costs 300, so if the run earns 450, for example, the wallet must report 1000 - 300
    // + 450 = 1150.
    EXPECT_EQ(lines[0]["wallet_gold"].get<int>(), 1000 - 300 + lines[0]["gold_earned"].get<int>());
    auto wallet = Engine::Json::ReadFile(Data() / "wallet.json");
    ASSERT_TRUE(wallet.IsOk());
    const auto& owned = wallet.Value()["UnlockedSkillNodes"];
    // The line printed could come from memory; the file shows that the purchase was saved.
    EXPECT_NE(std::find(owned.begin(), owned.end(), "street_sweep"), owned.end()) << wallet.Value().dump();
}

TEST_F(BuyingNodes, ANodeTheWalletCannotPayForGetsALineAndTheRunGoesOn) {
    WriteWalletWithGold(100);
    // The two nodes fail for different reasons: the 100 gold does not cover the 300 for the first,
    // and the second is refused for its prerequisites before its price is mentioned. Neither
    // changes the exit status.
    const Outcome o = RunOrvanta("--headless --json --seed 22 --buy street_sweep,vault_run" + DataDir(), folder.Path());
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(Has(o.err,
                    "the skill node 'street_sweep' (Street Sweep) cannot be bought yet: it costs 300 gold and "
                    "the wallet holds 100."))
        << o.err;
    EXPECT_TRUE(Has(o.err,
                    "the skill node 'vault_run' (Vault Run) cannot be bought yet: the nodes it needs are not "
                    "owned yet."))
        << o.err;
    const auto lines = JsonLines(o.out);
    ASSERT_EQ(lines.size(), 1u) << o.out;
    // The key is present with an empty array, so a reader of the output need not handle its
    // absence.
    EXPECT_EQ(lines[0]["nodes_bought"], Engine::OrderedJson::array());
}

TEST_F(BuyingNodes, AnUnknownNodeIsExitTwoNamingItAndNothingIsPlayed) {
    WriteWalletWithGold(5000);
    // The valid node comes first and the wallet could pay for it. If nodes were bought one by one
    // as they were read, the balance would be 4700 by the time the unknown name was met.
    const Outcome o = RunOrvanta("--headless --json --buy street_sweep,golden_parachute" + DataDir(), folder.Path());
    EXPECT_EQ(o.status, 2);
    EXPECT_TRUE(Has(o.err, "golden_parachute")) << o.err;
    EXPECT_TRUE(o.out.empty()) << o.out;
    auto wallet = Engine::Json::ReadFile(Data() / "wallet.json");
    ASSERT_TRUE(wallet.IsOk());
    EXPECT_EQ(wallet.Value()["GoldBalance"], 5000) << "nothing bought before the refusal";
}

}  // namespace
