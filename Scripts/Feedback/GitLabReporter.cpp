/*
 * Files a report with the tracker in a coroutine: it decodes and uploads the screenshot if there
 * is one, then creates an issue whose description takes up the markdown the upload returned.
 * Submit checks the settings and the component's state, then starts SubmitRoutine, which suspends
 * at each web call and finishes by calling one callback. Text that comes back from a call passes
 * through ForLogLine before it reaches a log or the failure callback. The only state shared
 * between submissions is the time-out, a single value for all reporters.
 */
#include "Scripts/Feedback/GitLabReporter.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/IO/Json.h"
#include "Engine/Text/Base64.h"
#include "Engine/Text/Format.h"
#include "Engine/Text/SecretMask.h"
#include "Engine/Web/WebRequest.h"
#include "Scripts/Core/AppSecrets.h"

namespace Orvanta::Feedback {

namespace {

constexpr const char* UploadFailed = "[GitLabReporter] Screenshot upload failed: ";

// Plain concatenation: project id 42 with "/issues" gives the base URL followed by
// "/api/v4/projects/42/issues". Nothing is escaped or normalised, so a base URL ending in a slash
// yields a double slash, and a project path has to be configured already percent-encoded.
std::string ProjectUrl(const std::string& baseUrl, const std::string& projectId, const char* call) {
    return baseUrl + "/api/v4/projects/" + projectId + call;
}

// A tracker may quote the request back in an error page, the token plain, percent-encoded or in
// base64; it must not travel on from there. An error page may also be megabytes long: its first
// bytes say what went wrong.
std::string ForLogLine(const std::string& text, const std::string& secret) {
    // Masking comes before the excerpt is taken: a cut through the middle of the token would leave
    // a piece that no longer matches the secret.
    return Engine::Log::Excerpt(Engine::SecretMask::Masked(text, secret), text.size());
}

// The details are written as given, so a caller passing text from the tracker has to run it
// through ForLogLine first.
void LogUploadFailure(const std::string& details) {
    Engine::Log::Error(UploadFailed + details);
    Engine::Log::Warning(UploadFailed + details);
}

// Returns a reference so that the getter and the setter work on the same function-local static,
// which is initialised on first use.
double& TimeoutSetting() {
    static double seconds = GitLabReporter::DefaultTimeoutSeconds;
    return seconds;
}

}  // namespace

double GitLabReporter::RequestTimeoutSeconds() { return TimeoutSetting(); }

void GitLabReporter::SetRequestTimeoutSeconds(double seconds) {
    // The comparison is also false for NaN, so 0, -3 and NaN all select the default of 15 seconds.
    TimeoutSetting() = seconds > 0.0 ? seconds : DefaultTimeoutSeconds;
}

std::optional<GitLabReporter::UploadResponse> GitLabReporter::UploadResponse::Parse(const std::string& body) {
    auto parsed = Engine::Json::Parse(body);
    // An HTML page or a JSON array ends here as no answer. An object lacking the members still
    // gives a response with empty strings, which is why SubmitRoutine also tests markdown for
    // emptiness.
    if (!parsed || !parsed.Value().is_object()) return std::nullopt;
    const auto& json = parsed.Value();
    return UploadResponse{Engine::Json::Get(json, "alt", ""), Engine::Json::Get(json, "url", ""),
                          Engine::Json::Get(json, "markdown", "")};
}

std::string GitLabReporter::IssueRequest::ToJson() const {
    // The JSON library escapes quotes and line breaks in the tester's text; the ordered object
    // keeps the members in the order they are inserted.
    Engine::OrderedJson json = Engine::OrderedJson::object();
    json["title"] = title;
    json["description"] = description;
    json["labels"] = labels;
    return Engine::Json::Dump(json, Engine::JsonStyle::Compact);
}

void GitLabReporter::Submit(const FeedbackData& data, SuccessCallback onSuccess, FailureCallback onFailure) {
    const Core::AppSecrets* secrets = Core::AppSecrets::Instance();
    if (!secrets) {
        if (onFailure)
            onFailure(
                "AppSecrets is missing: create it (GITLAB_BASE_URL, GITLAB_PROJECT_ID and GITLAB_FEEDBACK_TOKEN, or "
                "secrets.json in the data folder) to send feedback.");
        return;
    }
    // Like the missing settings above, this failure is reported inside the call, so a caller must
    // have its own state ready before it calls Submit.
    if (!isActiveAndEnabled()) {
        // A sequence could not run; the caller still gets its one outcome.
        if (onFailure) onFailure("the reporter is not active");
        return;
    }
    // SubmitRoutine takes its parameters by value, so they live in the coroutine frame; the
    // caller's report may be gone by the time the first web call returns.
    StartRoutine(SubmitRoutine(data, secrets->gitLabBaseUrl, secrets->gitLabProjectId, secrets->gitLabToken,
                               std::move(onSuccess), std::move(onFailure)));
}

Engine::Routine GitLabReporter::SubmitRoutine(FeedbackData data, std::string baseUrl, std::string projectId,
                                              std::string token, SuccessCallback onSuccess, FailureCallback onFailure) {
    // Stays empty when there is no screenshot, when decoding or upload fails, or when the answer
    // has no markdown; the issue is created in each of these cases.
    std::optional<std::string> screenshotMarkdown;

    if (!data.screenshotBase64.empty()) {
        auto png = Engine::Base64::Decode(data.screenshotBase64);
        if (!png) {
            LogUploadFailure("Result=DataProcessingError Code=0 Error=the screenshot is not valid Base64");
        } else {
            Engine::WebForm form;
            // GitLab's upload endpoint expects the image in a form field called "file".
            form.SetFile("file", "screenshot.png", "image/png", std::move(*png));
            auto upload = Engine::WebRequest::Post(ProjectUrl(baseUrl, projectId, "/uploads"), std::move(form));
            upload->SetHeader("PRIVATE-TOKEN", token, Engine::HeaderKind::Credential);
            // Read anew for each call: with the default, upload and issue creation get 15 seconds
            // each, and a change made in between applies to the issue call.
            upload->SetTimeout(RequestTimeoutSeconds());
            co_await upload->Send();
            const Engine::WebResult& result = upload->Result();
            if (result.success) {
                auto answer = UploadResponse::Parse(result.body);
                if (answer && !answer->markdown.empty())
                    screenshotMarkdown = std::move(answer->markdown);
                else
                    Engine::Log::Warning(
                        "[GitLabReporter] The upload's answer has no markdown; the issue goes without "
                        "the screenshot.");
            } else {
                LogUploadFailure(Engine::FormatInvariant("Result={0} Code={1} Error={2}", result.failure,
                                                         result.responseCode, ForLogLine(result.error, token)));
            }
        }  // the upload request is released here, whatever its outcome
    }

    // Built only after the upload has ended, because the description needs its markdown.
    IssueRequest issue{data.FormatIssueTitle(), data.FormatIssueDescription(screenshotMarkdown), data.GitLabLabel()};
    auto create =
        Engine::WebRequest::Post(ProjectUrl(baseUrl, projectId, "/issues"), issue.ToJson(), "application/json");
    create->SetHeader("PRIVATE-TOKEN", token, Engine::HeaderKind::Credential);
    create->SetTimeout(RequestTimeoutSeconds());
    co_await create->Send();
    const Engine::WebResult& result = create->Result();
    if (result.success) {
        Engine::Log::Info("[GitLabReporter] Issue created successfully.");
        if (onSuccess) onSuccess();
        co_return;
    }
    // Without an answer the code is 0 and the body empty; the client's own short text says on a
    // line of its own what happened.
    const std::string message =
        Engine::FormatInvariant("{0}: {1}", result.responseCode, ForLogLine(result.body, token));
    // The message holds the code and the masked body, such as "401: " plus the excerpt, and is
    // just "0: " when nothing answered; the client's own error text goes to the log, not to the
    // callback.
    Engine::Log::Error("[GitLabReporter] Failed to create issue: " + message);
    if (result.responseCode == 0 && !result.error.empty())
        Engine::Log::Warning("[GitLabReporter] No answer from the tracker: " + ForLogLine(result.error, token));
    if (onFailure) onFailure(message);
}

}  // namespace Orvanta::Feedback
