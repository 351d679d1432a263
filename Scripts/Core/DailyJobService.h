#pragma once
// DailyJobService: small goals with a gold reward — one permanent job offered every day and a
// few random jobs drawn once per local calendar day from a pool of templates.
//
// The draw is a pure function of the day key ("yyyy-MM-dd") and the eligible pool (see
// DailyJobDraw), so one day always yields the same jobs. The date is compared only when the
// service starts: jobs stay in force while the application stays open across midnight. Job
// states live in the player profile (DailyJobSeed, ActiveJobs); this service advances them
// from each run's summary, pays claims into the wallet and re-synchronises the random slots at
// every start and when a perk changes their number or value.
//
// Execution order -70: after the profile, the skill tree and the perks, so the first draw
// sees the current slot count and open tiers. Survives scene loads. Needs the profile
// service; without it every operation logs and does nothing.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/InstanceSlot.h"
#include "Engine/Core/Subscription.h"
#include "Scripts/Core/ActiveDailyJob.h"
#include "Scripts/Core/DailyJobTemplateSO.h"
#include "Scripts/Core/JobState.h"
#include "Scripts/Core/RunCompletionSummary.h"
#include "Scripts/Core/SkillTreeNodeData.h"

namespace Orvanta::Core {

class PlayerProfileService;

class DailyJobService : public Engine::Component {
public:
    static constexpr int ExecutionOrder = -70;

    static DailyJobService* Instance() { return s_instance.Get(); }

    // Editor-set: the permanent job, and the random pool (its order is part of the draw).
    // Templates are owned by the resource cache (or a test fixture).
    const DailyJobTemplateSO* _permanentTemplate = nullptr;
    std::vector<const DailyJobTemplateSO*> _randomTemplates;

    Engine::Event<std::string, float> OnJobProgressUpdated;  // template id, progress 0..1
    Engine::Event<std::string> OnJobBecameClaimable;         // template id
    Engine::Event<std::string, int> OnJobClaimed;            // template id, gold paid
    Engine::Event<> OnJobsListChanged;                       // random slots re-synchronised

    // The permanent job first (its state created when missing), then today's random jobs.
    std::vector<ActiveDailyJob> GetTodaysJobs();
    void NotifyRunCompleted(const RunCompletionSummary* summary);
    void NotifyRunCompleted(const RunCompletionSummary& summary) { NotifyRunCompleted(&summary); }
    bool TryClaimJob(std::string_view templateId);
    bool HasUnclaimedRewards();
    int GetDisplayGoldReward(const DailyJobTemplateSO* jobTemplate) const;
    void RefreshAfterPerkChange();

    // Today's templates for a day key, in draw order, with the current slot count and open tiers.
    std::vector<const DailyJobTemplateSO*> WantedTemplates(std::string_view dayKey) const;

    // The day key of today's local date; tests replace the clock (empty function: the device's).
    static std::string TodayKey();
    static void SetDayKeySource(std::function<std::string()> source) { s_dayKeySource = std::move(source); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    PlayerProfileService* Profile() const;
    const DailyJobTemplateSO* FindTemplate(std::string_view templateId) const;
    std::shared_ptr<JobState> FindState(std::string_view templateId);
    bool IsPermanent(std::string_view templateId) const;
    void SeedNewDayIfNeeded();
    bool SyncRandomSlots();
    bool Advance(const DailyJobTemplateSO& jobTemplate, JobState& state, const RunCompletionSummary& summary);
    void HandleNodeUnlocked(const SkillTreeNodeData& node);

    Engine::Subscription _treeNodeUnlocked;

    static inline Engine::InstanceSlot<DailyJobService> s_instance;
    static inline std::function<std::string()> s_dayKeySource;
};

}  // namespace Orvanta::Core
