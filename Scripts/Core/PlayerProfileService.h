#pragma once
// PlayerProfileService: owns everything about the player that outlives a run — gold, lifetime
// statistics, bought skill nodes, the daily-job state and the calibrated easy pace — and
// mirrors it into wallet.json in the persistent-data folder after every change.
//
// wallet.json is the player's whole progress and there is no other copy, so it is written
// atomically (a crash mid-write leaves the old file) and a file that is damaged (not JSON, not
// UTF-8) is moved aside ("wallet.json.corrupt-<time stamp>") before anything can save over it.
// A file that cannot be read at all (no permission, an I/O error, a folder in its place) may
// be perfectly good: it stays where it is, the profile starts from the defaults in memory, and
// nothing is saved over it while this service lives.
//
// Events are raised after the file has been written. Gold sums saturate at the int range.
// Execution order -100: the first progression service, so the profile is loaded before the
// skill tree, the perks and the daily jobs read it. Survives scene loads.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/InstanceSlot.h"
#include "Engine/Core/Result.h"
#include "Scripts/Core/JobState.h"
#include "Scripts/Core/LifetimeStats.h"
#include "Scripts/Core/PlayerProfile.h"
#include "Scripts/Core/RunCompletionSummary.h"
#include "Scripts/Core/SkillTreeDefinition.h"
#include "Scripts/Core/SkillTreeNodeData.h"

namespace Orvanta::Core {

class PlayerProfileService : public Engine::Component {
public:
    static constexpr int ExecutionOrder = -100;
    static constexpr const char* FileName = "wallet.json";

    static PlayerProfileService* Instance() { return s_instance.Get(); }
    static std::filesystem::path FilePath();
    // Whether wallet.json, when there is one, can be read; the error names the file and why not.
    static Engine::Status CheckFileReadable();

    int Balance() const { return _profile.GoldBalance; }
    int TotalGoldEarned() const { return _profile.TotalGoldEarned; }
    const Core::LifetimeStats& LifetimeStats() const { return _profile.LifetimeStats; }
    float EasyPaceMs() const { return _profile.EasyPaceMs; }
    int EasyPaceSampleCount() const { return _profile.EasyPaceSampleCount; }
    const std::string& DailyJobSeed() const { return _profile.DailyJobSeed; }
    // The live list; the daily-job service edits it in place and then calls SaveActiveJobs.
    std::vector<std::shared_ptr<JobState>>& ActiveJobs() { return _profile.ActiveJobs; }
    const std::vector<std::string>& UnlockedSkillNodes() const { return _profile.UnlockedSkillNodes; }

    Engine::Event<int> OnBalanceChanged;  // the balance after the change
    Engine::Event<> OnLifetimeStatsChanged;

    void AddGold(int amount);
    bool TrySpend(int cost);
    bool IsSkillNodeUnlocked(std::string_view nodeId) const;
    // Pays the node's cost and records it; only SkillTreeService::TryUnlock calls this.
    bool TryUnlockSkillNode(const SkillTreeNodeData* node);
    void RecordRun(const RunCompletionSummary* summary);
    void RecordRun(const RunCompletionSummary& summary) { RecordRun(&summary); }
    void UpdateEasyPace(float easyPaceMs, int sampleCount);
    // Replaces the day's job list (none: an empty list).
    void SetActiveJobs(std::string date, std::vector<std::shared_ptr<JobState>> jobs = {});
    JobState& GetOrCreatePermanentJobState(std::string_view templateId);
    std::shared_ptr<JobState> GetOrCreatePermanentJobStatePtr(std::string_view templateId);
    void SaveActiveJobs() { Save(); }

    // Saves that did not reach wallet.json since this service started (the changes stay in memory).
    int FailedSaveCount() const { return _failedSaves; }

    void Debug_AddGold(int amount);
    void Debug_ResetProfile();
    void Debug_UnlockAllSkillNodes(const SkillTreeDefinition* definition);

    void Awake() override;
    void OnDestroy() override;

private:
    void Load();
    void Save();

    PlayerProfile _profile;
    bool _keepUnreadableFile = false;  // wallet.json could not be read: never save over it
    int _failedSaves = 0;

    static inline Engine::InstanceSlot<PlayerProfileService> s_instance;
};

}  // namespace Orvanta::Core
