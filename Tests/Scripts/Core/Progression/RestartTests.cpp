// A restart keeps the player's progress exactly: two boots of the progression services, as the
// Game scene creates them, on one data folder.

#include <string>
#include <vector>

#include "App/ProgressionSceneObjects.h"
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

    // The application ends and starts again on the same day.
    BootGameScene();
    const Snapshot after = Take();
    EXPECT_EQ(after.balance, before.balance);
    EXPECT_EQ(after.total, before.total);
    EXPECT_EQ(after.nodes, before.nodes);
    EXPECT_EQ(after.seed, before.seed);
    EXPECT_EQ(after.jobs, before.jobs);
    EXPECT_EQ(after.easyPace, before.easyPace) << "bit for bit";
    EXPECT_EQ(after.samples, before.samples);
    EXPECT_TRUE(after == before);
    EXPECT_EQ(ReadWallet(), walletBefore) << "a start that changes nothing rewrites nothing";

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
