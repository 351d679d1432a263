// A restart keeps the player's progress exactly: two boots of the progression services, as the
// Game scene creates them, on one data folder.

#include <algorithm>
#include <string>
#include <vector>

#include "App/Scenes/ProgressionSceneObjects.h"
#include "Engine/Core/Log.h"
#include "ProgressionFixture.h"

namespace Orvanta::Core::Testing {
namespace {

class RestartTest : public ProgressionFixture {
protected:
    // What a boot leaves the player with, read through the services.
    struct Snapshot {
        int balance = 0;
        int total = 0;
        std::vector<std::string> nodes;
        std::string seed;
        std::vector<std::string> jobs;  // id, progress, complete, claimed
        float easyPace = 0.0f;
        int samples = 0;
        int runs = 0;
        float distance = 0.0f;
        bool ghost = false;
        int slots = 0;
        bool operator==(const Snapshot&) const = default;
    };

    void BootGameScene() {
        Shutdown();
        Engine::SceneManager::RegisterScene(1, "Game", [] { App::ProgressionSceneObjects::Create(); });
        _runner = std::make_unique<Engine::HeadlessRunner>(1.0f / 64.0f);
        _runner->LoadScene(1);
        _runner->RunFrames(3);
    }
    void Shutdown() { _runner.reset(); }
    void TearDown() override {
        Shutdown();
        ProgressionFixture::TearDown();
    }

    static Snapshot Take() {
        Snapshot s;
        s.balance = Profile().Balance();
        s.total = Profile().TotalGoldEarned();
        s.nodes = Profile().UnlockedSkillNodes();
        s.seed = Profile().DailyJobSeed();
        for (const auto& job : Jobs().GetTodaysJobs()) {
            s.jobs.push_back(job.Template->TemplateId + " " + std::to_string(job.State->Progress) + " " +
                             std::to_string(job.State->IsComplete) + std::to_string(job.State->IsClaimed));
        }
        s.easyPace = Profile().EasyPaceMs();
        s.samples = Profile().EasyPaceSampleCount();
        s.runs = Profile().LifetimeStats().RunsCompleted;
        s.distance = Profile().LifetimeStats().TotalDistanceMeters;
        s.ghost = Perks().GhostProtocolUnlocked();
        s.slots = Perks().DailyJobSlotCount();
        return s;
    }

    std::unique_ptr<Engine::HeadlessRunner> _runner;
};

TEST_F(RestartTest, RestartKeepsGoldNodesJobStateAndEasyPaceExactly) {
    BootGameScene();
    ASSERT_NE(PlayerProfileService::Instance(), nullptr);
    ASSERT_NE(DailyJobService::Instance(), nullptr);
    const auto* definition = Tree().Definition();
    ASSERT_NE(definition, nullptr);

    // A session's worth of progress: runs, gold, purchases, a claim, a calibrated pace.
    RunCompletionSummary run;
    run.RunFinished = true;
    run.DistanceMeters = 1234.5678f;
    run.SprintMetersEscape = 123.4567f;
    run.SprintMetersTotal = 77.7f;
    run.VaultGoldCollected = 640;
    run.RunGoldEarned = 640;
    Jobs().NotifyRunCompleted(run);
    Profile().RecordRun(run);
    Profile().AddGold(run.RunGoldEarned);
    Profile().Debug_AddGold(20000);
    for (const char* id : {"street_sweep", "regular_hours", "side_hustle", "lookout", "vault_run", "rooftop_eyes",
                           "fall_guy", "clean_getaway", "city_heist", "ghost_protocol"}) {
        ASSERT_TRUE(Tree().TryUnlock(Tree().GetNode(id))) << id;
    }
    ASSERT_TRUE(Jobs().TryClaimJob(Jobs().GetTodaysJobs().front().Template->TemplateId));
    Profile().UpdateEasyPace(2.6180339f, 5);
    const Snapshot before = Take();
    ASSERT_EQ(before.jobs.size(), 5u) << "permanent job and four slots after the extra-slot node";
    ASSERT_TRUE(before.ghost);
    const std::string walletBefore = ReadWallet();

    // What the start's re-synchronisation must leave: the tiers opened after the last one
    // (vault_run, city_heist) widen the pool, so the stored states that are not wanted now go, even
    // with progress or a claim; kept states keep theirs; the missing ones follow, new.
    std::vector<std::string> wanted;
    for (const auto* job : Jobs().WantedTemplates(before.seed)) wanted.push_back(job->TemplateId);
    const auto isWanted = [&](const std::string& id) {
        return std::find(wanted.begin(), wanted.end(), id) != wanted.end();
    };
    const std::string permanentId = Jobs().GetTodaysJobs().front().Template->TemplateId;
    Snapshot expected = before;
    expected.jobs.clear();
    std::vector<std::string> storedBefore;
    for (const auto& state : Profile().ActiveJobs()) storedBefore.push_back(state->TemplateId);
    int dropped = 0;
    for (size_t i = 0; i < before.jobs.size(); ++i) {
        const std::string id = before.jobs[i].substr(0, before.jobs[i].find(' '));
        if (id == permanentId || isWanted(id))
            expected.jobs.push_back(before.jobs[i]);
        else
            ++dropped;
    }
    for (const auto& id : wanted) {
        if (std::find(storedBefore.begin(), storedBefore.end(), id) == storedBefore.end())
            expected.jobs.push_back(id + " 0.000000 00");
    }
    ASSERT_GT(dropped, 0) << "the wider pool drops some of the day's jobs";
    ASSERT_EQ(wanted.size(), 4u);

    // The application ends and starts again on the same day.
    Engine::LogCapture capture;
    BootGameScene();
    const Snapshot after = Take();
    EXPECT_TRUE(capture.ContainsExact("[DailyJobService] Random job slots synced to 4.")) << capture.Joined();
    EXPECT_FALSE(capture.Contains("New day seeded"));
    EXPECT_EQ(after.balance, before.balance);
    EXPECT_EQ(after.total, before.total);
    EXPECT_EQ(after.nodes, before.nodes);
    EXPECT_EQ(after.seed, before.seed);
    EXPECT_EQ(after.jobs, expected.jobs);
    EXPECT_EQ(after.easyPace, before.easyPace) << "bit for bit";
    EXPECT_EQ(after.samples, before.samples);
    EXPECT_TRUE(after == expected);
    EXPECT_NE(ReadWallet(), walletBefore) << "the re-synchronised jobs are saved";

    // Started once more the same day, nothing is left to catch up: nothing changes or is rewritten.
    const std::string walletAfter = ReadWallet();
    BootGameScene();
    EXPECT_TRUE(Take() == expected);
    EXPECT_EQ(ReadWallet(), walletAfter) << "a start that changes nothing rewrites nothing";

    // A third boot on the next day redraws the jobs but keeps everything else.
    SetDay("2026-01-16");
    BootGameScene();
    const Snapshot nextDay = Take();
    EXPECT_EQ(nextDay.balance, before.balance);
    EXPECT_EQ(nextDay.nodes, before.nodes);
    EXPECT_EQ(nextDay.easyPace, before.easyPace);
    EXPECT_EQ(nextDay.seed, "2026-01-16");
    EXPECT_EQ(nextDay.jobs.size(), 5u);
}

TEST_F(RestartTest, ServicesSurviveASceneChangeAndDuplicatesRemoveThemselves) {
    BootGameScene();
    auto* profile = PlayerProfileService::Instance();
    auto* jobs = DailyJobService::Instance();
    Engine::SceneManager::LoadScene(1);  // the Game scene again: its new copies find the live ones
    _runner->RunFrames(3);
    EXPECT_EQ(PlayerProfileService::Instance(), profile);
    EXPECT_EQ(DailyJobService::Instance(), jobs);
    EXPECT_EQ(Engine::FindObjectsByType<PlayerProfileService>().size(), 1u);
    EXPECT_EQ(Engine::FindObjectsByType<SkillTreeService>().size(), 1u);
    EXPECT_EQ(Engine::FindObjectsByType<PerkService>().size(), 1u);
    EXPECT_EQ(Engine::FindObjectsByType<DailyJobService>().size(), 1u);
    EXPECT_EQ(Tree().OnNodeUnlocked.Count(), 2) << "perks and jobs subscribed once each";
}

}  // namespace
}  // namespace Orvanta::Core::Testing
