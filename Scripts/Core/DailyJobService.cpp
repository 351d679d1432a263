/*
 * Keeps the day's jobs in the player profile and takes them through draw, progress, completion and
 * claim. The draw is recomputed from the day key, the unlocked tiers and the slot count, so the
 * stored list can be reconciled with it whenever one of these changes. Run ends pass through
 * NotifyRunCompleted to Advance, which writes the shared JobState objects and raises events;
 * TryClaimJob then pays the reward. A new day must be seeded before the slots are synced, since
 * syncing does nothing while the stored day key is not today's.
 */
#include "Scripts/Core/DailyJobService.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Engine/Core/Log.h"
#include "Scripts/Core/DailyJobDraw.h"
#include "Scripts/Core/GoldMath.h"
#include "Scripts/Core/PerkService.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/Core/SkillTreeService.h"

namespace Orvanta::Core {

namespace {

constexpr const char* Tag = "[DailyJobService] ";

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// The count of runs so far for an "N runs" goal, then the progress after this run.
float CountedRunsProgress(float goal, float progress, bool counts) {
    // Progress is stored as a fraction, so the run count is recovered by rounding: goal 3 at
    // 0.3333 gives 1, and a counted run then stores 2/3. A run that does not count gives back
    // about the same fraction, which Advance takes as no change.
    const int runs = GoldMath::RoundHalfToEven(goal * progress);
    const int after = counts ? GoldMath::SaturatingAdd(runs, 1) : runs;
    return static_cast<float>(after) / goal;
}

// Returns the progress after one run, or p where the run does not move the goal. The result may
// exceed 1 or not be a number; Advance deals with both before storing it.
float NewProgress(const DailyJobTemplateSO& job, const RunCompletionSummary& s, float p) {
    const float g = job.GoalValue;
    const bool finished = s.RunFinished;
    switch (job.GoalType) {
        case DailyJobGoalType::CompleteAnyRun:
            return finished ? 1.0f : p;
        case DailyJobGoalType::CompleteNRuns:
            return CountedRunsProgress(g, p, finished);
        case DailyJobGoalType::CollectVaultGold:
            // The gold must come from this one run, and the run need not be finished.
            return static_cast<float>(s.VaultGoldCollected) >= g ? 1.0f : p;
        case DailyJobGoalType::FinishWithAllVaultGold:
            return finished && !s.WasCaught ? 1.0f : p;
        case DailyJobGoalType::KeepHeatBelow:
            // The limit itself fails here, while the goal below is met by reaching it exactly: at
            // 50 percent with a goal of 50, this one stays put and ReachHeatLevel completes.
            return finished && s.MaxHeatPercent < g ? 1.0f : p;
        case DailyJobGoalType::ReachHeatLevel:
            return finished && s.MaxHeatPercent >= g ? 1.0f : p;
        case DailyJobGoalType::SurviveNEncounters:
            return finished && s.PoliceEncounterCount >= GoldMath::TruncateToInt(g) ? 1.0f : p;
        case DailyJobGoalType::CompleteNRunsNoCatch:
            // A catch throws away the runs counted so far: 2 of 3 falls back to 0. An unfinished
            // run without a catch keeps the count.
            return s.WasCaught ? 0.0f : CountedRunsProgress(g, p, finished);
        case DailyJobGoalType::SprintDistanceEscape:
            // Measures this run alone, not a sum over runs: 200 m against a goal of 500 stores 0.4
            // whatever was stored before. The other two sprint goals work the same way.
            return Clamp01(s.SprintMetersEscape / g);
        case DailyJobGoalType::SprintDistanceDuringEncounter:
            return Clamp01(s.SprintMetersDuringEncounter / g);
        case DailyJobGoalType::RunMinDistance:
            return finished && s.DistanceMeters >= g ? 1.0f : p;
        case DailyJobGoalType::CompleteRunNoCatchMinTier:
            // Tiers are compared by their enumeration numbers, so these must rise with the tier.
            // The same MinTier also decides in WantedTemplates whether the job can be drawn.
            return finished && !s.WasCaught && static_cast<int>(s.Tier) >= static_cast<int>(job.MinTier) ? 1.0f : p;
        case DailyJobGoalType::SprintTotalDistance:
            return Clamp01(s.SprintMetersTotal / g);
    }
    return p;
}

std::shared_ptr<JobState> NewState(const std::string& templateId) {
    auto state = std::make_shared<JobState>();
    state->TemplateId = templateId;
    return state;
}

}  // namespace

// An installed source replaces the local date for both seeding and syncing, so the two agree on
// the day.
std::string DailyJobService::TodayKey() { return s_dayKeySource ? s_dayKeySource() : DailyJobDraw::LocalDayKey(); }

void DailyJobService::Awake() {
    // A second instance stops here, before it could be made to outlive its scene.
    if (!s_instance.ClaimOrRemove(*this, Engine::DuplicateRemoval::GameObject)) return;
    Engine::DontDestroyOnLoad(gameObject());
}

void DailyJobService::Start() {
    // NOTE: the re-synchronisation after the new-day check catches up with what changed since the
    // draw: tiers opened later the same day (a spine node does not re-synchronise when it is
    // bought), and states whose template left the pool, which would otherwise keep a reward
    // flagged all day. Unwanted states go, even with progress; kept ones keep theirs.
    SeedNewDayIfNeeded();
    SyncRandomSlots();
    if (auto* tree = SkillTreeService::Instance()) {
        _treeNodeUnlocked = tree->OnNodeUnlocked.Subscribe(this, &DailyJobService::HandleNodeUnlocked);
    }
}

void DailyJobService::OnDestroy() {
    _treeNodeUnlocked.Reset();
    s_instance.Release(this);
}

PlayerProfileService* DailyJobService::Profile() const {
    auto* profile = PlayerProfileService::Instance();
    // The jobs live in the profile; without it there is nothing to draw, advance or pay.
    if (!profile) Engine::Log::Error(std::string(Tag) + "PlayerProfileService not found.");
    return profile;
}

bool DailyJobService::IsPermanent(std::string_view templateId) const {
    return _permanentTemplate && _permanentTemplate->TemplateId == templateId;
}

const DailyJobTemplateSO* DailyJobService::FindTemplate(std::string_view templateId) const {
    // The permanent job wins if a random template shares its id; among random templates with equal
    // ids the first is found.
    if (IsPermanent(templateId)) return _permanentTemplate;
    for (const auto* job : _randomTemplates) {
        if (job && job->TemplateId == templateId) return job;
    }
    return nullptr;
}

std::shared_ptr<JobState> DailyJobService::FindState(std::string_view templateId) {
    auto* profile = PlayerProfileService::Instance();
    if (!profile) return nullptr;
    // The permanent job's state lives outside the daily list and is created on first request, so
    // it needs no seeding.
    if (IsPermanent(templateId)) return profile->GetOrCreatePermanentJobStatePtr(templateId);
    for (const auto& state : profile->ActiveJobs()) {
        if (state && state->TemplateId == templateId) return state;
    }
    return nullptr;
}

std::vector<const DailyJobTemplateSO*> DailyJobService::WantedTemplates(std::string_view dayKey) const {
    const auto* tree = SkillTreeService::Instance();
    std::vector<const DailyJobTemplateSO*> eligible;
    for (const auto* job : _randomTemplates) {
        // Without a skill tree each tier counts as unlocked. Filtering comes before the shuffle,
        // so opening a tier changes the pool and may change the whole order, not just add a job at
        // the end.
        if (job && (!tree || tree->IsMissionTierUnlocked(job->MinTier))) eligible.push_back(job);
    }
    DailyJobDraw::Shuffle(eligible, dayKey);
    const auto* perks = PerkService::Instance();
    const int slots = std::max(0, perks ? perks->DailyJobSlotCount() : 3);
    // Slots are cut from the front of the shuffled order, so going from 3 to 4 slots with the same
    // pool keeps the first three jobs and adds one. A pool smaller than the slot count is used
    // whole.
    if (eligible.size() > static_cast<size_t>(slots)) eligible.resize(static_cast<size_t>(slots));
    return eligible;
}

void DailyJobService::SeedNewDayIfNeeded() {
    auto* profile = Profile();
    if (!profile) return;
    const std::string today = TodayKey();
    // The same key means the day is already drawn, so a restart keeps its progress. Any other key
    // starts a new list, even if the clock went back.
    if (profile->DailyJobSeed() == today) return;
    std::vector<std::shared_ptr<JobState>> states;
    std::string ids;
    for (const auto* job : WantedTemplates(today)) {
        states.push_back(NewState(job->TemplateId));
        if (!ids.empty()) ids += ", ";
        ids += job->TemplateId;
    }
    profile->SetActiveJobs(today, std::move(states));
    Engine::Log::Info(std::string(Tag) + "New day seeded (" + today + "). Jobs: " + ids);
}

bool DailyJobService::SyncRandomSlots() {
    auto* profile = PlayerProfileService::Instance();
    if (!profile) return false;
    const std::string today = TodayKey();
    // A list from another day is left alone: merging today's draw into it would mix two days under
    // the old key.
    if (profile->DailyJobSeed() != today) return false;

    std::vector<std::string> wanted;
    for (const auto* job : WantedTemplates(today)) wanted.push_back(job->TemplateId);
    auto isWanted = [&](const std::string& id) { return std::find(wanted.begin(), wanted.end(), id) != wanted.end(); };

    auto& states = profile->ActiveJobs();
    bool changed = false;
    // Walks backwards so that an erase does not shift entries still to be visited. Null entries
    // are erased too, which lets the search below dereference each state without a check.
    for (size_t i = states.size(); i-- > 0;) {
        const auto& state = states[i];
        if (state && (IsPermanent(state->TemplateId) || isWanted(state->TemplateId))) continue;
        states.erase(states.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
    }
    for (const auto& id : wanted) {
        const bool stored = std::any_of(states.begin(), states.end(),
                                        [&](const std::shared_ptr<JobState>& s) { return s->TemplateId == id; });
        if (stored) continue;
        // Added jobs go to the end, so the stored order can differ from the draw order after a
        // sync.
        states.push_back(NewState(id));
        changed = true;
    }
    if (changed) {
        profile->SaveActiveJobs();
        Engine::Log::Info(std::string(Tag) + "Random job slots synced to " + std::to_string(wanted.size()) + ".");
    }
    return changed;
}

void DailyJobService::HandleNodeUnlocked(const SkillTreeNodeData& node) {
    if (node.EffectType != SkillEffectType::DailyJobExtraSlot &&
        node.EffectType != SkillEffectType::DailyJobGoldBonus) {
        return;
    }
    SyncRandomSlots();
    // Raised even if no slot changed, because a gold bonus alters the rewards shown while the list
    // stays the same.
    OnJobsListChanged.Invoke();
}

void DailyJobService::RefreshAfterPerkChange() {
    SyncRandomSlots();
    OnJobsListChanged.Invoke();
}

std::vector<ActiveDailyJob> DailyJobService::GetTodaysJobs() {
    std::vector<ActiveDailyJob> jobs;
    auto* profile = Profile();
    if (!profile) return jobs;
    if (_permanentTemplate) {
        jobs.push_back({_permanentTemplate, profile->GetOrCreatePermanentJobStatePtr(_permanentTemplate->TemplateId)});
    }
    for (const auto& state : profile->ActiveJobs()) {
        if (!state || IsPermanent(state->TemplateId)) continue;
        // A state whose template is no longer known has nothing to show and is left out, but stays
        // in the profile.
        if (const auto* job = FindTemplate(state->TemplateId)) jobs.push_back({job, state});
    }
    return jobs;
}

bool DailyJobService::Advance(const DailyJobTemplateSO& job, JobState& state, const RunCompletionSummary& summary) {
    // A complete job is frozen, so a later catch or a shorter sprint cannot take the completion
    // back.
    if (state.IsComplete) return false;
    const float p = state.Progress;
    float next = NewProgress(job, summary, p);
    if (std::isnan(next)) next = p;  // a measurement that is not a number moves nothing
    // Rounding noise from the fraction counts as no change, which spares an event and a save.
    if (GoldMath::Approximately(next, p)) return false;
    // Stored before the event, so a handler reading the state sees the new value. The clamp also
    // stops a count above the goal from exceeding 1.
    state.Progress = Clamp01(next);
    OnJobProgressUpdated.Invoke(job.TemplateId, state.Progress);
    // The flag is tested again because a progress handler has run since the first test.
    if (state.Progress >= 1.0f && !state.IsComplete) {
        state.IsComplete = true;
        OnJobBecameClaimable.Invoke(job.TemplateId);
    }
    return true;
}

void DailyJobService::NotifyRunCompleted(const RunCompletionSummary* summary) {
    auto* profile = Profile();
    if (!summary || !profile) return;
    bool changed = false;
    std::set<std::string> advanced;  // each job moves at most once per run end
    if (_permanentTemplate) {
        auto state = profile->GetOrCreatePermanentJobStatePtr(_permanentTemplate->TemplateId);
        changed |= Advance(*_permanentTemplate, *state, *summary);
        advanced.insert(_permanentTemplate->TemplateId);
    }
    // NOTE: a snapshot, because event handlers above may re-synchronise the live list.
    const auto states = profile->ActiveJobs();
    // The copied list still points to the same JobState objects, so progress reaches the states
    // the profile holds.
    for (const auto& state : states) {
        if (!state || IsPermanent(state->TemplateId) || advanced.contains(state->TemplateId)) continue;
        const auto* job = FindTemplate(state->TemplateId);
        if (!job) continue;
        advanced.insert(state->TemplateId);
        // The compound assignment does not short-circuit: Advance runs for each job even once
        // changed is true.
        changed |= Advance(*job, *state, *summary);
    }
    // One save covers all jobs of the run end, and none is made when nothing moved.
    if (changed) profile->SaveActiveJobs();
}

int DailyJobService::GetDisplayGoldReward(const DailyJobTemplateSO* jobTemplate) const {
    if (!jobTemplate) return 0;
    const auto* perks = PerkService::Instance();
    if (!perks) return jobTemplate->GoldReward;
    const float reward = static_cast<float>(jobTemplate->GoldReward) * perks->DailyJobGoldMultiplier();
    // A reward of 50 with a multiplier of 1.25 is 62.5, which rounds to the even 62. TryClaimJob
    // pays through this method too, so the card and the payment agree.
    return GoldMath::RoundHalfToEven(reward);
}

bool DailyJobService::TryClaimJob(std::string_view templateId) {
    auto* profile = Profile();
    if (!profile) return false;
    auto state = FindState(templateId);
    if (!state || !state->IsComplete || state->IsClaimed) return false;
    const auto* job = FindTemplate(templateId);
    // Checked before the state is touched, so a job without a template is not marked claimed for
    // no pay.
    if (!job) return false;
    const int amount = GetDisplayGoldReward(job);
    // Marked before the gold is added and the event raised, so a nested claim of the same job
    // stops at the test above. The save follows both changes and thus stores the flag.
    state->IsClaimed = true;
    profile->AddGold(amount);
    profile->SaveActiveJobs();
    OnJobClaimed.Invoke(job->TemplateId, amount);
    Engine::Log::Info(std::string(Tag) + "Job claimed: " + job->TemplateId + " \u2014 +" + std::to_string(amount) +
                      "G");
    return true;
}

bool DailyJobService::HasUnclaimedRewards() {
    auto* profile = Profile();
    if (!profile) return false;
    if (_permanentTemplate) {
        const auto state = profile->GetOrCreatePermanentJobStatePtr(_permanentTemplate->TemplateId);
        if (state->IsComplete && !state->IsClaimed) return true;
    }
    // Templates are not looked up here, so a state whose template is gone still counts until
    // SyncRandomSlots removes it.
    for (const auto& state : profile->ActiveJobs()) {
        if (state && state->IsComplete && !state->IsClaimed) return true;
    }
    return false;
}

}  // namespace Orvanta::Core
