#pragma once
// GitLabReporter: files one feedback report as an issue of a tracker project that speaks the
// GitLab REST API v4 — first the screenshot upload, then the issue whose body embeds it.
//
// Settings come from AppSecrets only (base URL, project id, token, used as they are). The token
// travels in the PRIVATE-TOKEN header and nowhere else: it is never logged, never part of a
// failure text and never stored; the web client sends it only over https or to loopback.
//
// Each Submit runs its own sequence over the following frames and ends in exactly one of its
// two callbacks — unless the reporter's object is deactivated or destroyed first, which stops
// the sequence (and abandons its request) without a callback. No state between calls: several
// submissions may run at once. A failed upload never fails the report; only the issue call
// decides.

#include <functional>
#include <optional>
#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/Routine.h"
#include "Scripts/Feedback/FeedbackData.h"

namespace Orvanta::Feedback {

class GitLabReporter : public Engine::Component {
public:
    static constexpr double DefaultTimeoutSeconds = 15.0;
    // The time-out of each of the two calls.
    static double RequestTimeoutSeconds();
    static void SetRequestTimeoutSeconds(double seconds);  // not positive: the default

    using SuccessCallback = std::function<void()>;
    using FailureCallback = std::function<void(const std::string& message)>;

    // The upload call's answer, as far as it is read (only `markdown` is used).
    struct UploadResponse {
        std::string alt;
        std::string url;
        std::string markdown;
        static std::optional<UploadResponse> Parse(const std::string& body);
    };

    // The issue call's JSON body: title, description, labels, in this order, compact.
    struct IssueRequest {
        std::string title;
        std::string description;
        std::string labels;
        std::string ToJson() const;
    };

    // Returns at once; the outcome arrives later through one of the callbacks (either may be
    // empty). Without secrets the failure callback runs before Submit returns.
    void Submit(const FeedbackData& data, SuccessCallback onSuccess = {}, FailureCallback onFailure = {});

private:
    Engine::Routine SubmitRoutine(FeedbackData data, std::string baseUrl, std::string projectId, std::string token,
                                  SuccessCallback onSuccess, FailureCallback onFailure);
};

}  // namespace Orvanta::Feedback
