// The end of a run against the real player profile: the gold is paid into the wallet and the run
// is counted in the lifetime statistics exactly once, however often the run is ended.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Mathf.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Core/Scene.h"
#include "Engine/IO/FileIO.h"
#include "Engine/IO/Json.h"
#include "Engine/IO/Paths.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/MissionTierDatabase.h"
#include "Scripts/Core/PerkService.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/Core/RunModeRules.h"
#include "Scripts/Core/SkillTreeDefinition.h"
#include "Scripts/Core/SkillTreeNodeData.h"
#include "Scripts/Core/VaultLootRules.h"
#include "Scripts/Core/VaultReward.h"
#include "Tests/Support/GameManagerTestAccess.h"
#include "Tests/Support/TempFolder.h"

namespace Orvanta::Core {
namespace {

// Drives the hub through the end of a run with a real profile service and compares the wallet and
// lifetime statistics with the session's gold and distance. The first fixture creates profile and
// hub for each test and takes a run past its vault. The second rebuilds the world for each perk
// set and predicts the hub's gold from a probe generator with the same seed as the shared one. In
// both, the data path points at a temporary folder before the services exist, and the engine is
// reset before that folder is removed.
class GameManagerPayment : public ::testing::Test {
protected:
    // The path is set before the profile component is created, so what it loads and saves stays in
    // this test's folder and the balance starts at 0.
    void SetUp() override {
        _folder = Tests::TempFolder::Create("orvanta-hub");
        ASSERT_FALSE(_folder.empty());
        Engine::Paths::SetPersistentDataPath(_folder);
        profile = &Engine::GameObject::Create("PlayerProfileService").AddComponent<PlayerProfileService>();
        hub = &Engine::GameObject::Create("GameManager").AddComponent<GameManager>();
    }
    void TearDown() override {
        // The engine goes first, so the services are not left running over a removed folder.
        Engine::ResetForTests();
        Tests::TempFolder::Remove(_folder);
    }

    // A run past its vault, with gold in the session.
    std::shared_ptr<RunSession> RunPastTheVault() {
        // The caller keeps this shared pointer, so the record stays readable after an abort has
        // made the hub drop its session.
        auto session = GameManagerTestAccess::GiveSession(*hub, MissionTier::QuickJob, RunMode::Standard, 2000.0f);
        hub->StartRun();
        hub->TriggerVaultEvent();
        // Fills GoldEarned (800 to 1200 for this tier and distance without perks) and sets the
        // Escape phase; the next call takes the state back to InRun.
        hub->AssignVaultGold();
        hub->TransitionToEscape();
        session->DistanceCoveredMeters = 1990.0f;
        return session;
    }

    Engine::HeadlessRunner runner{1.0f / 64.0f};
    std::filesystem::path _folder;
    // Both components belong to their game objects; the pointers are valid until TearDown resets
    // the engine.
    PlayerProfileService* profile = nullptr;
    GameManager* hub = nullptr;
};

TEST_F(GameManagerPayment, FinishPaysAndCountsOnceWhateverEndsItAgain) {
    auto session = RunPastTheVault();
    const int gold = session->GoldEarned;
    // With no gold a double payment would leave the balance unchanged and the test would prove
    // nothing.
    ASSERT_GT(gold, 0);
    hub->FinishRun();
    EXPECT_EQ(profile->Balance(), gold);
    EXPECT_EQ(profile->LifetimeStats().RunsCompleted, 1);

    // A second payment would show as twice the gold, and an abort that took effect would move the
    // state to MainMenu.
    hub->FinishRun();
    hub->AbortRun();
    EXPECT_EQ(profile->Balance(), gold);
    EXPECT_EQ(profile->LifetimeStats().RunsCompleted, 1);
    // Counted once this is 1990, counted twice 3980; the exact comparison works because 1990 has
    // an exact float value and is added to zero.
    EXPECT_EQ(profile->LifetimeStats().TotalDistanceMeters, 1990.0f);
    EXPECT_EQ(hub->CurrentState(), GameState::RunFinished);
}

// The vault gold sits in the session when the run is aborted, so a zero balance shows that it is
// dropped, while the distance still counts.
TEST_F(GameManagerPayment, AbortPaysNothingAndCountsTheDistanceOnce) {
    auto session = RunPastTheVault();
    hub->AbortRun();
    hub->AbortRun();
    hub->FinishRun();
    EXPECT_EQ(profile->Balance(), 0);
    EXPECT_EQ(profile->LifetimeStats().RunsCompleted, 0);
    EXPECT_EQ(profile->LifetimeStats().TotalDistanceMeters, 1990.0f);
    EXPECT_EQ(hub->CurrentState(), GameState::MainMenu);
}

// The listener runs in the middle of the payment, so the run must already be marked as ended by
// then; otherwise the inner call would pay and raise the event again.
TEST_F(GameManagerPayment, ReentryFromTheBalanceEventDoesNotPayTwice) {
    auto session = RunPastTheVault();
    const int gold = session->GoldEarned;
    int raises = 0;
    profile->OnBalanceChanged.Add(this, [&](int) {
        ++raises;
        hub->FinishRun();  // a listener that ends the run again while it is being paid
    });
    hub->FinishRun();
    EXPECT_EQ(raises, 1);
    EXPECT_EQ(profile->Balance(), gold);
    EXPECT_EQ(profile->LifetimeStats().RunsCompleted, 1);
    // The listener captures a local counter by reference, so it is removed before that counter
    // goes out of scope.
    profile->OnBalanceChanged.Remove(this);
}

// The balance event belongs to a payment, so zero gold raises none, yet the statistics and the
// daily jobs still learn of the finish.
TEST_F(GameManagerPayment, FinishWithNoGoldPaysNothingButStillCountsTheRun) {
    auto session = RunPastTheVault();
    session->GoldEarned = 0;  // e.g. lost to catch penalties
    int raises = 0;
    profile->OnBalanceChanged.Add(this, [&](int) { ++raises; });
    Engine::LogCapture log;
    hub->FinishRun();
    EXPECT_EQ(raises, 0);
    EXPECT_EQ(profile->Balance(), 0);
    EXPECT_EQ(profile->LifetimeStats().RunsCompleted, 1);
    EXPECT_TRUE(log.Contains("[GameManager] Daily jobs notified — finished: True, dist: 1990 m")) << log.Joined();
    profile->OnBalanceChanged.Remove(this);
}

// The vault arithmetic with the perk service in play: which perks roll the loot, lift the random
// floor and scale the gold, and in which order the shared random source is drawn (loot rolls
// first, then the random factor).
class GameManagerVaultPerks : public ::testing::Test {
protected:
    // The shared source is cleared first because a test may return with its own local generator
    // still installed, as the jackpot test does.
    void TearDown() override {
        Engine::Random::SetShared(nullptr);
        Engine::ResetForTests();
        Tests::TempFolder::Remove(_folder);
    }

    // A profile owning one node per effect, the perk service over those nodes, and the hub.
    void Boot(const std::vector<std::pair<SkillEffectType, float>>& effects) {
        // Boot runs once per case. The old components go before the definition and the nodes they
        // were built on are cleared.
        Engine::ShutdownWorld();
        _definition.AllNodes.clear();
        _nodes.clear();
        Tests::TempFolder::Remove(_folder);
        _folder = Tests::TempFolder::Create("orvanta-vault");
        ASSERT_FALSE(_folder.empty());
        Engine::Paths::SetPersistentDataPath(_folder);
        std::vector<std::string> owned;
        for (const auto& [effect, value] : effects) {
            auto node = std::make_unique<SkillTreeNodeData>();
            // The id comes from the effect, so one case must not list the same effect twice. The
            // same id goes into the wallet as owned.
            node->NodeId = std::string("node_") + ToString(effect);
            node->Tier = MissionTier::QuickJob;
            node->EffectType = effect;
            node->EffectValue = value;
            node->RequiresSpineTier = false;
            owned.push_back(node->NodeId);
            // The definition gets a plain pointer; moving the unique_ptr into _nodes afterwards
            // does not change the node's address.
            _definition.AllNodes.push_back(node.get());
            _nodes.push_back(std::move(node));
        }
        _definition.OnValidate();
        const Engine::OrderedJson wallet = {{"UnlockedSkillNodes", owned}};
        // Written before the profile service exists, so that its load finds the nodes already
        // unlocked.
        ASSERT_TRUE(Engine::FileIO::WriteAllText(_folder / "wallet.json", wallet.dump()));
        Engine::GameObject::Create("PlayerProfileService").AddComponent<PlayerProfileService>();
        PerkService& perks = Engine::GameObject::Create("PerkService").AddComponent<PerkService>();
        perks._definition = &_definition;
        // The definition arrives after the component was added, so the perks have to be worked out
        // again by hand.
        perks.Recompute();
        hub = &Engine::GameObject::Create("GameManager").AddComponent<GameManager>();
    }

    Engine::HeadlessRunner runner{1.0f / 64.0f};
    std::filesystem::path _folder;
    SkillTreeDefinition _definition;
    // Owns the nodes that the definition's AllNodes points to, so both lists are cleared together.
    std::vector<std::unique_ptr<SkillTreeNodeData>> _nodes;
    GameManager* hub = nullptr;
};

TEST_F(GameManagerVaultPerks, PerksDecideTheLootRollTheRandomFloorAndTheGold) {
    struct Case {
        const char* what;
        std::vector<std::pair<SkillEffectType, float>> effects;
        RunMode mode;
        int lootRolls;     // draws of the loot roll before the random factor
        float low;         // low end of the random factor
        bool lootApplies;  // the loot multiplier is paid
        // The perk factor expected in the gold: a bonus of 0.25 gives 1.25, no bonus gives 1.
        float perk;
    };
    // Double Down adds a second roll when Safecracker is owned and does nothing alone. The modes
    // differ so that their multiplier is covered too.
    const Case cases[] = {
        {"no perks", {}, RunMode::Standard, 0, 0.8f, false, 1.0f},
        {"safecracker", {{SkillEffectType::SafecrackerLootRoll, 0.0f}}, RunMode::Standard, 1, 0.8f, true, 1.0f},
        {"double down alone rolls nothing",
         {{SkillEffectType::DoubleDown, 0.0f}},
         RunMode::HotJob,
         0,
         0.8f,
         false,
         1.0f},
        {"safecracker and double down",
         {{SkillEffectType::SafecrackerLootRoll, 0.0f}, {SkillEffectType::DoubleDown, 0.0f}},
         RunMode::GhostProtocol,
         2,
         0.8f,
         true,
         1.0f},
        {"floor removed", {{SkillEffectType::VaultRngFloorRemoved, 0.0f}}, RunMode::Standard, 0, 1.0f, false, 1.0f},
        {"gold bonus", {{SkillEffectType::VaultGoldBonus, 0.25f}}, RunMode::Standard, 0, 0.8f, false, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot(c.effects);
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            // What the hub should draw, from a probe with the same seed.
            Engine::Random probe(seed);
            VaultLootTier tier = VaultLootTier::Normal;
            // The first roll is taken as it is; a second one replaces it if it is better.
            for (int i = 0; i < c.lootRolls; ++i) {
                const VaultLootTier roll = VaultLootRules::TierForRoll(probe.value());
                tier = i == 0 ? roll : VaultLootRules::Better(tier, roll);
            }
            // Drawn after the loot rolls, as the hub must do; another order would give both values
            // different numbers from the same seed.
            const float r = probe.Range(c.low, VaultReward::RandomMax);
            const float loot = c.lootApplies ? VaultLootRules::Multiplier(tier) : 1.0f;
            // With a factor of 1.0 in Standard mode and no loot, the base of 1000 stays 1000, and
            // the 0.25 gold bonus makes it 1250.
            const int expected = VaultReward::VaultGold(2000.0f, MissionTierDatabase::GetInfo(MissionTier::QuickJob), r,
                                                        c.perk, RunModeRules::VaultGoldMultiplier(c.mode), loot);

            Engine::Random seeded(seed);
            // Installed before the run starts, so a draw by StartRun or TriggerVaultEvent would
            // shift the sequence and show up as a wrong result.
            Engine::Random::SetShared(&seeded);
            auto session = GameManagerTestAccess::GiveSession(*hub, MissionTier::QuickJob, c.mode, 2000.0f);
            hub->StartRun();
            hub->TriggerVaultEvent();
            hub->PrepareVaultLoot();  // the vault sequence's start
            EXPECT_EQ(session->VaultLootTier, tier) << seed;
            hub->AssignVaultGold();  // must not roll again
            Engine::Random::SetShared(nullptr);
            EXPECT_EQ(session->VaultLootTier, tier) << seed;
            EXPECT_EQ(session->GoldEarned, expected) << seed;
            EXPECT_GE(r, c.low);
            // Drops the session and leaves the run, so the next seed starts from the main menu.
            hub->GoToMainMenu();
        }
    }
}

TEST_F(GameManagerVaultPerks, SafecrackerJackpotPaysDoubleAndKeepsTheTier) {
    Boot({{SkillEffectType::SafecrackerLootRoll, 0.0f}, {SkillEffectType::VaultRngFloorRemoved, 0.0f}});
    // A seed whose first draw is a Jackpot roll.
    uint32_t seed = 1;
    // Looks for a first draw below 0.1; the assertion ends the search if the first 1000 seeds hold
    // none.
    for (;; ++seed) {
        Engine::Random probe(seed);
        if (probe.value() < 0.1f) break;
        ASSERT_LT(seed, 1000u);
    }
    // A fresh probe repeats the sequence: the discarded value stands for the loot roll, and the
    // range below takes the second draw.
    Engine::Random probe(seed);
    (void)probe.value();
    const float r = probe.Range(1.0f, 1.2f);
    Engine::Random seeded(seed);
    Engine::Random::SetShared(&seeded);
    auto session = GameManagerTestAccess::GiveSession(*hub, MissionTier::QuickJob, RunMode::Standard, 2000.0f);
    hub->StartRun();
    hub->TriggerVaultEvent();
    Engine::LogCapture log;
    hub->AssignVaultGold();  // without PrepareVaultLoot first: it rolls here
    EXPECT_EQ(session->VaultLootTier, VaultLootTier::Jackpot);
    EXPECT_STREQ(VaultLootRules::StampText(session->VaultLootTier), "JACKPOT");
    // With r at 1.1 this is 1000 × 1.1 × 2 = 2200. The removed floor keeps r at 1.0 or more, hence
    // the minimum of 2000 below.
    EXPECT_EQ(session->GoldEarned, Engine::Mathf::RoundToInt(1000.0f * r * 2.0f));
    EXPECT_GE(session->GoldEarned, 2000);
    EXPECT_TRUE(log.Contains(", perk ×1.00, mode ×1.00, loot Jackpot ×2.00) | Phase → Escape")) << log.Joined();
}

}  // namespace
}  // namespace Orvanta::Core
