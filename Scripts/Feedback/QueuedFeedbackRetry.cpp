#include "Scripts/Feedback/QueuedFeedbackRetry.h"

#include <memory>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Text/Format.h"
#include "Scripts/Core/AppSecrets.h"
#include "Scripts/Feedback/FeedbackQueue.h"

namespace Orvanta::Feedback {

void QueuedFeedbackRetry::Awake() {
    GitLabReporter* reporter = GetComponent<GitLabReporter>();
    if (!reporter) reporter = &gameObject().AddComponent<GitLabReporter>();
    _reporter = reporter;
}

void QueuedFeedbackRetry::Start() { StartRoutine(RetryQueued()); }

Engine::Routine QueuedFeedbackRetry::RetryQueued() {
    co_await Engine::WaitForSecondsRealtime(StartDelaySeconds);
    const std::vector<FeedbackData> loaded = FeedbackQueue::Load();
    if (loaded.empty()) {
        _finished = true;
        co_return;
    }
    // Without the tracker's keys nothing can be sent: one line for the whole queue, which stays
    // as it is, in place of a failure per report.
    if (!Core::AppSecrets::TryInstance()) {
        Engine::Log::Warning(Engine::Format(
            "[FeedbackPanelController] {0} queued item(s) wait: the tracker's keys are not set (GITLAB_BASE_URL, "
            "GITLAB_PROJECT_ID and GITLAB_FEEDBACK_TOKEN, or secrets.json in the data folder).",
            loaded.size()));
        _finished = true;
        co_return;
    }
    Engine::Log::Info(Engine::Format("[FeedbackPanelController] Retrying {0} queued item(s).", loaded.size()));

    std::vector<FeedbackData> kept;
    for (const FeedbackData& report : loaded) {
        // NOTE: shared, because a callback may come after this routine was stopped.
        auto outcome = std::make_shared<int>(0);  // 0 pending, 1 sent, -1 failed
        if (GitLabReporter* reporter = _reporter.Get()) {
            reporter->Submit(
                report, [outcome] { *outcome = 1; }, [outcome](const std::string&) { *outcome = -1; });
        } else {
            *outcome = -1;
        }
        // A reporter that is switched off or gone calls back no more; its report stays queued.
        co_await Engine::WaitUntil([this, outcome] {
            const GitLabReporter* reporter = _reporter.Get();
            return *outcome != 0 || !reporter || !reporter->isActiveAndEnabled();
        });
        if (*outcome != 1) kept.push_back(report);
    }

    // Reports queued while the retry ran sit behind the ones loaded above.
    std::vector<FeedbackData> current = FeedbackQueue::Load();
    for (size_t i = loaded.size(); i < current.size(); ++i) kept.push_back(std::move(current[i]));
    FeedbackQueue::Save(kept);
    _finished = true;
}

}  // namespace Orvanta::Feedback
