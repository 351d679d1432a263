#pragma once
// ProgressionFixture: a fresh persistent-data folder for each test, the shipped assets folder,
// a headless runner, a fixed day key, and helpers to bring the progression services up in a
// scene (so their editor fields are set before Awake, as a scene builder does) and down again.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Core/Scene.h"
#include "Engine/IO/FileIO.h"
#include "Engine/IO/Paths.h"
#include "Engine/IO/Resources.h"
#include "Scripts/Core/DailyJobService.h"
#include "Scripts/Core/DailyJobTemplateSO.h"
#include "Scripts/Core/PerkService.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/Core/SkillTreeDefinition.h"
#include "Scripts/Core/SkillTreeService.h"
#include "Tests/Support/TempFolder.h"

namespace Orvanta::Core::Testing {

// What to put in the scene; a null definition leaves the field unset.
struct ServiceSetup {
    bool profile = true;
    bool skillTree = true;
    bool perks = true;
    bool dailyJobs = true;
    const SkillTreeDefinition* definition = nullptr;
    const DailyJobTemplateSO* permanentTemplate = nullptr;
    std::vector<const DailyJobTemplateSO*> randomTemplates;
};

class ProgressionFixture : public ::testing::Test {
protected:
    static constexpr int SceneIndex = 7;

    void SetUp() override {
        _folder = Tests::TempFolder::Create("orvanta-prog");
        ASSERT_FALSE(_folder.empty());
        Engine::Paths::SetPersistentDataPath(_folder);
        Engine::Paths::SetAssetsPath(ORVANTA_ASSETS_DIR);
        Engine::Resources::UnloadAll();
        SetDay("2026-01-15");
    }

    void TearDown() override {
        Shutdown();
        DailyJobService::SetDayKeySource({});
        Engine::ResetForTests();
        Tests::TempFolder::Remove(_folder);
    }

    void SetDay(std::string key) {
        _day = std::move(key);
        DailyJobService::SetDayKeySource([this] { return _day; });
    }

    // Builds a scene with the chosen services, then runs one frame so that every Start has run.
    void Boot(const ServiceSetup& setup) {
        Shutdown();
        _runner = std::make_unique<Engine::HeadlessRunner>(1.0f / 64.0f);
        Engine::SceneManager::RegisterScene(SceneIndex, "Progression", [setup] {
            if (setup.profile) Engine::GameObject::Create("Profile").AddComponent<PlayerProfileService>();
            if (setup.skillTree) {
                Engine::GameObject::Create("SkillTree")
                    .AddComponent<SkillTreeService>()
                    .SetDefinition(setup.definition);
            }
            if (setup.perks)
                Engine::GameObject::Create("Perks").AddComponent<PerkService>()._definition = setup.definition;
            if (setup.dailyJobs) {
                auto& jobs = Engine::GameObject::Create("DailyJobs").AddComponent<DailyJobService>();
                jobs._permanentTemplate = setup.permanentTemplate;
                jobs._randomTemplates = setup.randomTemplates;
            }
        });
        _runner->LoadScene(SceneIndex);
        _runner->Step();
    }

    void Shutdown() { _runner.reset(); }

    Engine::HeadlessRunner& runner() { return *_runner; }
    const std::filesystem::path& folder() const { return _folder; }
    std::filesystem::path WalletPath() const { return _folder / "wallet.json"; }

    std::string ReadWallet() const {
        auto text = Engine::FileIO::ReadAllText(WalletPath());
        return text ? text.Value() : std::string();
    }
    void WriteWallet(const std::string& text) const { ASSERT_TRUE(Engine::FileIO::WriteAllText(WalletPath(), text)); }

    static PlayerProfileService& Profile() { return *PlayerProfileService::Instance(); }
    static SkillTreeService& Tree() { return *SkillTreeService::Instance(); }
    static PerkService& Perks() { return *PerkService::Instance(); }
    static DailyJobService& Jobs() { return *DailyJobService::Instance(); }

private:
    std::filesystem::path _folder;
    std::string _day;
    std::unique_ptr<Engine::HeadlessRunner> _runner;
};

// A small tree built in code: nodes are owned here and listed in the definition.
class NodeFixture {
public:
    SkillTreeNodeData& Add(std::string id, SkillBranch branch, MissionTier tier, int cost = 100,
                           SkillEffectType effect = SkillEffectType::None, float value = 0.0f) {
        auto node = std::make_unique<SkillTreeNodeData>();
        node->NodeId = std::move(id);
        node->Branch = branch;
        node->Tier = tier;
        node->GoldCost = cost;
        node->EffectType = effect;
        node->EffectValue = value;
        _nodes.push_back(std::move(node));
        definition.AllNodes.push_back(_nodes.back().get());
        definition.OnValidate();
        return *_nodes.back();
    }
    // An effect node on the QuickJob row that needs nothing, not even its row's spine.
    SkillTreeNodeData& Effect(std::string id, SkillEffectType effect, float value = 0.0f) {
        auto& node = Add(std::move(id), SkillBranch::Vault, MissionTier::QuickJob, 10, effect, value);
        node.RequiresSpineTier = false;
        return node;
    }

    SkillTreeDefinition definition;

private:
    std::vector<std::unique_ptr<SkillTreeNodeData>> _nodes;
};

}  // namespace Orvanta::Core::Testing
