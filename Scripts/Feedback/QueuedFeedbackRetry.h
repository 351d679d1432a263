#pragma once
// QueuedFeedbackRetry: sends the reports left in the offline queue again, once, a few seconds
// after it starts — one at a time, oldest first, through the GitLabReporter on its own object
// (added when there is none). The feedback panel and the headless run both use it.
//
// When the retry ends, the queue file holds the reports that failed again, in their order,
// followed by every report queued while the retry ran (a tester's failed submit meanwhile is
// kept). Nothing is shown on screen; failures are logged by the reporter only. Without the
// tracker's keys nothing is sent: one line names the count and the file stays as it is. A retry stopped
// before its end (object deactivated or destroyed) leaves the file as it was.

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Scripts/Feedback/GitLabReporter.h"

namespace Orvanta::Feedback {

class QueuedFeedbackRetry : public Engine::Component {
public:
    static constexpr float StartDelaySeconds = 3.0f;

    void Awake() override;
    void Start() override;
    void OnDisable() override { _finished = true; }  // the retry's routine stops with it

    // True once the retry has ended: the queue rewritten, nothing to send, or stopped.
    bool IsFinished() const { return _finished; }
    GitLabReporter* Reporter() const { return _reporter.Get(); }

private:
    Engine::Routine RetryQueued();

    Engine::Ref<GitLabReporter> _reporter;
    bool _finished = false;
};

}  // namespace Orvanta::Feedback
