/*
 * Fills one job card from a template and its live state, and passes a claim press on to the
 * daily-job service. Bind stores the job and calls Refresh, which rewrites every label, the
 * difficulty colours and the claim button from scratch. Refresh can therefore be repeated whenever
 * the state has changed. FormatProgress and DifficultyColor work out the text and colour it shows.
 */
#include "Scripts/UI/DailyJobCardController.h"

#include <cmath>

#include "Engine/Text/Format.h"
#include "Scripts/Core/DailyJobService.h"
#include "Scripts/Feedback/AudioService.h"

namespace Orvanta::UI {

using Core::DailyJobGoalType;

void DailyJobCardController::Bind(const Core::ActiveDailyJob& job) {
    _job = job;
    Refresh();
}

std::string DailyJobCardController::TemplateId() const {
    return _job.Template ? _job.Template->TemplateId : std::string();
}

Engine::Color DailyJobCardController::DifficultyColor(Core::DailyJobDifficulty difficulty) const {
    switch (difficulty) {
        case Core::DailyJobDifficulty::Easy:
            return _easyColor;
        case Core::DailyJobDifficulty::Medium:
            return _mediumColor;
        case Core::DailyJobDifficulty::Hard:
            return _hardColor;
    }
    // Reached only by a value outside the three cases, since the switch has no default.
    return Engine::Color::white();
}

void DailyJobCardController::Refresh() {
    // Without both parts nothing is touched, so the card keeps what it showed before.
    if (!_job.Template || !_job.State) return;
    const Core::DailyJobTemplateSO& job = *_job.Template;
    const Core::JobState& state = *_job.State;

    if (_jobNameLabel) _jobNameLabel->SetText(Engine::ToUpperUtf8(job.JobName));
    if (_descriptionLabel) _descriptionLabel->SetText(job.Description);
    if (_goldLabel) {
        const auto* service = Core::DailyJobService::Instance();
        // The service decides the amount to display; the template's own figure serves only while
        // no service exists.
        const int gold = service ? service->GetDisplayGoldReward(&job) : job.GoldReward;
        _goldLabel->SetText(Engine::Format("{0:N0} G", gold));
    }
    const Engine::Color color = DifficultyColor(job.Difficulty);
    if (_difficultyLabel) {
        _difficultyLabel->SetText(Engine::ToUpperUtf8(Core::ToString(job.Difficulty)));
        _difficultyLabel->SetColor(color);
    }
    if (_difficultyFx) {
        // Both glow colours share the difficulty's hue; the first is at 30% opacity.
        _difficultyFx->SetColors({color.r, color.g, color.b, 0.3f}, color);
        _difficultyFx->SetVisible(true);
    }
    if (_progressLabel) _progressLabel->SetText(FormatProgress(job, state));
    // Hidden again once claimed, although the job still counts as complete.
    if (_claimBtn) _claimBtn->SetActive(state.IsComplete && !state.IsClaimed);
}

std::string DailyJobCardController::FormatProgress(const Core::DailyJobTemplateSO& jobTemplate,
                                                   const Core::JobState& state) {
    // Claimed is tested before complete, because a job with both flags set must read as claimed.
    if (state.IsClaimed) return "CLAIMED";
    if (state.IsComplete) return "DONE";
    const float goalValue = jobTemplate.GoalValue;
    // Progress is a fraction of the goal: a goal of 5000 at 0.5 gives 2500.
    const float value = goalValue * state.Progress;
    // Rounding down keeps a nearly finished job from showing its goal early: 2999.6 of 3000 metres
    // reads 2999.
    const auto current = static_cast<long long>(std::floor(value));
    const auto goal = static_cast<long long>(goalValue);  // its fraction cut off, towards zero
    switch (jobTemplate.GoalType) {
        case DailyJobGoalType::SprintDistanceEscape:
        case DailyJobGoalType::SprintDistanceDuringEncounter:
        case DailyJobGoalType::SprintTotalDistance:
            return Engine::Format("{0} / {1} m", current, goal);
        case DailyJobGoalType::RunMinDistance:
            // Goals from 1000 metres switch to kilometres with one decimal, so 1500 of 3000 reads
            // "1.5 / 3.0 km". Shorter ones stay in whole metres.
            if (goalValue >= 1000.0f)
                return Engine::Format("{0:0.0} / {1:0.0} km", value / 1000.0f, goalValue / 1000.0f);
            return Engine::Format("{0} / {1} m", current, goal);
        case DailyJobGoalType::CollectVaultGold:
            return Engine::Format("{0:N0} / {1:N0} G", current, goal);
        case DailyJobGoalType::CompleteNRuns:
        case DailyJobGoalType::SurviveNEncounters:
        case DailyJobGoalType::CompleteNRunsNoCatch:
            return Engine::Format("{0}/{1}", current, goal);
        // Any other goal type has no running count here and shows this fixed text until the job is
        // complete.
        default:
            return "0 / 1";
    }
}

void DailyJobCardController::OnClaimPressed() {
    if (!_job.Template) return;
    Feedback::AudioService::Play(Feedback::SfxId::ButtonPress);
    // The press changes nothing on the card itself. Without a service it only makes the sound.
    if (auto* service = Core::DailyJobService::Instance()) service->TryClaimJob(_job.Template->TemplateId);
}

}  // namespace Orvanta::UI
