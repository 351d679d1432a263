// The issue-tracker reporter over real HTTP against a loopback tracker: the upload and the issue
// call as sent, a report without screenshot, a failed upload, error statuses, an untrusted
// certificate, a plain-http tracker that is not loopback, missing secrets — and the token in
// no log line, no failure text and no file.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Engine/IO/Json.h"
#include "Engine/Text/Base64.h"
#include "Engine/Web/WebRequest.h"
#include "Scripts/Feedback/GitLabReporter.h"
#include "Tests/Scripts/Feedback/FeedbackTestSupport.h"

namespace {

using Orvanta::Feedback::FeedbackData;
using Orvanta::Feedback::GitLabReporter;
using Tests::LoopbackScheme;
using Tests::LoopbackServer;
using Tests::ScriptedAnswer;

// The lengths are given because the second part starts with zero bytes: without its length it
// would be an empty string. Together they make 16 bytes, which also shows that zeros survive the
// Base64 and upload steps.
const std::string Png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\rIHDR", 8);

// Collects what the two callbacks of a submission report. Done() holds from the first call of
// either one, so a wait on it ends on success and failure alike.
struct Outcome {
    int successes = 0;
    std::vector<std::string> failures;
    bool Done() const { return successes + static_cast<int>(failures.size()) > 0; }
};

// The tests submit through a reporter on its own object, with no panel, and compare three things:
// the callbacks, the log, and the requests as the tracker received them.
class GitLabReporterTest : public FeedbackTest::Fixture {
protected:
    // The reporter is made on first use and shared by all submissions of a test. The pointer is
    // not reset when the object is destroyed, so this must not be called after that.
    GitLabReporter& Reporter() {
        if (!_reporter) _reporter = &Engine::GameObject::Create("FeedbackReporter").AddComponent<GitLabReporter>();
        return *_reporter;
    }
    Outcome Submit(const FeedbackData& data) {
        Outcome outcome;
        // The callbacks write to a local by reference, so the submission has to end before this
        // function returns. The wait below sees to that.
        Reporter().Submit(
            data, [&] { ++outcome.successes; },
            [&](const std::string& message) { outcome.failures.push_back(message); });
        EXPECT_TRUE(StepUntil([&] { return outcome.Done(); })) << logs.Joined();
        // Four more frames give a second callback the chance to show up, since a submission must
        // report exactly once.
        runner.RunFrames(4);  // nothing further arrives
        EXPECT_EQ(outcome.successes + outcome.failures.size(), 1u);
        return outcome;
    }
    // Checks the places where the token could leak: the captured log, the failure texts handed to
    // the caller, and the files in the data folder.
    void ExpectTokenNowhere(const Outcome& outcome) {
        EXPECT_FALSE(logs.Contains(FeedbackTest::Token)) << logs.Joined();
        for (const auto& failure : outcome.failures) EXPECT_EQ(failure.find(FeedbackTest::Token), std::string::npos);
        EXPECT_FALSE(AnyFileContains(FeedbackTest::Token));
    }

    GitLabReporter* _reporter = nullptr;
};

TEST_F(GitLabReporterTest, UploadsTheScreenshotThenFilesTheIssueThatEmbedsIt) {
    LoopbackServer tracker;
    tracker.Answer("POST", FeedbackTest::UploadPath, FeedbackTest::UploadCreated());
    tracker.Answer("POST", FeedbackTest::IssuePath, FeedbackTest::IssueCreated());
    FeedbackTest::PointSecretsAt(tracker.BaseUrl());
    const FeedbackData report = FeedbackTest::Report("Heat meter stuck", Engine::Base64::Encode(Png));

    const Outcome outcome = Submit(report);
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_TRUE(logs.ContainsExact("[GitLabReporter] Issue created successfully."));

    const auto requests = tracker.Requests();
    // The order matters: the issue embeds the markdown that the upload answer returns, so the
    // upload has to come first and be complete.
    ASSERT_EQ(requests.size(), 2u);
    const auto& upload = requests[0];
    EXPECT_EQ(upload.path, FeedbackTest::UploadPath);
    EXPECT_EQ(upload.Header("PRIVATE-TOKEN"), FeedbackTest::Token);
    EXPECT_TRUE(upload.Header("Content-Type").starts_with("multipart/form-data; boundary="))
        << upload.Header("Content-Type");
    ASSERT_EQ(upload.files.size(), 1u);
    EXPECT_EQ(upload.files[0].fieldName, "file");
    EXPECT_EQ(upload.files[0].fileName, "screenshot.png");
    EXPECT_EQ(upload.files[0].contentType, "image/png");
    // The report holds the picture as Base64, while the tracker must get the decoded bytes.
    EXPECT_EQ(upload.files[0].content, Png);

    const auto& issue = requests[1];
    EXPECT_EQ(issue.path, FeedbackTest::IssuePath);
    EXPECT_EQ(issue.Header("Content-Type"), "application/json");
    EXPECT_EQ(issue.Header("PRIVATE-TOKEN"), FeedbackTest::Token);
    // This expectation uses the same formatting code as the reporter, so by itself it would follow
    // any change made there. The literal texts checked below pin the actual wording.
    const GitLabReporter::IssueRequest expected{report.FormatIssueTitle(),
                                                report.FormatIssueDescription(FeedbackTest::ScreenshotMarkdown),
                                                report.GitLabLabel()};
    EXPECT_EQ(issue.body, expected.ToJson());
    EXPECT_TRUE(issue.body.starts_with(R"({"title":"[Bug] 2026-03-14 – Heat meter stuck","description":")"))
        << issue.body;
    // The delimiter x is needed because the text itself contains a bracket followed by a quote,
    // which would end a plain raw string.
    EXPECT_NE(issue.body.find(R"x(## Screenshot\n![screenshot](/uploads/abc123/screenshot.png)","labels":)x"
                              R"("type::bug,source::in-app"})"),
              std::string::npos)
        << issue.body;
    ExpectTokenNowhere(outcome);
}

TEST_F(GitLabReporterTest, OutcomesOfTheTwoCalls) {
    struct Case {
        const char* name;
        bool screenshot;
        std::optional<ScriptedAnswer> upload;  // none: the upload is not expected
        ScriptedAnswer issue;
        size_t calls;
        bool sent;
        std::string failure;
        bool uploadFailureLogged;
        bool screenshotSection;
    };
    // A failed upload costs only the picture: with 413 there are still 2 calls and the issue is
    // sent, without its screenshot section. A failed issue call fails the report, even after a
    // good upload.
    const Case cases[] = {
        {"no screenshot: only the issue call", false, std::nullopt, FeedbackTest::IssueCreated(), 1, true, "", false,
         false},
        {"an empty screenshot is no screenshot", false, std::nullopt, FeedbackTest::IssueCreated(), 1, true, "", false,
         false},
        {"upload refused: the issue goes without the screenshot", true,
         ScriptedAnswer{.status = 413, .body = R"({"message":"too large"})"}, FeedbackTest::IssueCreated(), 2, true, "",
         true, false},
        {"upload answer without markdown", true, ScriptedAnswer{.status = 201, .body = "{}"},
         FeedbackTest::IssueCreated(), 2, true, "", false, false},
        {"issue refused with 401", false, std::nullopt,
         ScriptedAnswer{.status = 401, .body = R"({"message":"401 Unauthorized"})"}, 1, false,
         R"(401: {"message":"401 Unauthorized"})", false, false},
        {"issue answered 500 after a good upload", true, FeedbackTest::UploadCreated(),
         ScriptedAnswer{.status = 500, .body = "boom"}, 2, false, "500: boom", false, true},
        {"a redirect is no issue", false, std::nullopt,
         ScriptedAnswer{.status = 302, .body = "", .headers = {{"Location", "/elsewhere"}}}, 1, false, "302: ", false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logs.Clear();
        // Each case gets a new tracker, so requests are counted from zero and the secrets have to
        // be pointed at its address again. The reporter stays the same throughout.
        LoopbackServer tracker;
        if (c.upload) tracker.Answer("POST", FeedbackTest::UploadPath, *c.upload);
        tracker.Answer("POST", FeedbackTest::IssuePath, c.issue);
        FeedbackTest::PointSecretsAt(tracker.BaseUrl());

        const Outcome outcome = Submit(FeedbackTest::Report("x", c.screenshot ? Engine::Base64::Encode(Png) : ""));
        const auto requests = tracker.Requests();
        // This is an ASSERT because back() below needs at least one request. For the redirect, the
        // single call also shows that the Location header was not followed.
        ASSERT_EQ(requests.size(), c.calls);
        EXPECT_EQ(requests.back().path, FeedbackTest::IssuePath);
        EXPECT_EQ(outcome.successes, c.sent ? 1 : 0);
        if (!c.sent) {
            ASSERT_EQ(outcome.failures.size(), 1u);
            // The failure text is the status, a colon and the body: 500 with "boom" gives "500:
            // boom", and an empty body leaves "302: ".
            EXPECT_EQ(outcome.failures[0], c.failure);
            EXPECT_TRUE(logs.ContainsExact("[GitLabReporter] Failed to create issue: " + c.failure));
        }
        const std::string uploadFailed =
            "[GitLabReporter] Screenshot upload failed: Result=ProtocolError Code=413 Error=";
        EXPECT_EQ(logs.Contains(uploadFailed), c.uploadFailureLogged) << logs.Joined();
        if (c.uploadFailureLogged) {
            // The counts cover the whole case, so they also show that the issue call that follows
            // the refused upload logs no error or warning of its own.
            EXPECT_EQ(logs.Count(Engine::LogType::Error), 1);
            EXPECT_EQ(logs.Count(Engine::LogType::Warning), 1) << "the same line as an error and as a warning";
        }
        EXPECT_EQ(requests.back().body.find("## Screenshot") != std::string::npos, c.screenshotSection);
        ExpectTokenNowhere(outcome);
    }
}

TEST_F(GitLabReporterTest, UntrustedCertificateFailsBothCallsLikeANetworkError) {
    LoopbackServer tracker(LoopbackScheme::Https);
    tracker.Answer("POST", FeedbackTest::UploadPath, FeedbackTest::UploadCreated());
    tracker.Answer("POST", FeedbackTest::IssuePath, FeedbackTest::IssueCreated());
    FeedbackTest::PointSecretsAt(tracker.BaseUrl());

    const Outcome outcome = Submit(FeedbackTest::Report("x", Engine::Base64::Encode(Png)));
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0], "0: ") << "no answer: code 0 and the empty body";
    EXPECT_TRUE(logs.ContainsExact("[GitLabReporter] Failed to create issue: 0: ")) << logs.Joined();
    EXPECT_TRUE(logs.Contains("[GitLabReporter] No answer from the tracker: ")) << logs.Joined();
    EXPECT_EQ(logs.Count(Engine::LogType::Error), 2) << "the upload's line and the issue's, one each";
    EXPECT_TRUE(logs.Contains("[GitLabReporter] Screenshot upload failed: Result=ConnectionError Code=0 Error="))
        << logs.Joined();
    EXPECT_EQ(tracker.RequestCount(), 0u) << "no request got past the handshake";
    ExpectTokenNowhere(outcome);
}

TEST_F(GitLabReporterTest, PlainHttpTrackerThatIsNotLoopbackNeverGetsTheToken) {
    FeedbackTest::PointSecretsAt("http://tracker.invalid");
    const Outcome outcome = Submit(FeedbackTest::Report("x", Engine::Base64::Encode(Png)));
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0], "0: ");
    EXPECT_TRUE(
        logs.ContainsExact("[GitLabReporter] No answer from the tracker: Refused to send a credential "
                           "without https to a host that is not loopback"))
        << logs.Joined();
    EXPECT_TRUE(logs.Contains("[GitLabReporter] Screenshot upload failed: Result=ConnectionError Code=0"));
    ExpectTokenNowhere(outcome);
}

TEST_F(GitLabReporterTest, TokenEchoedByTheTrackerIsMaskedInEveryForm) {
    const std::string token = FeedbackTest::Token;
    std::string everyBytePercent;
    for (const char c : token) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
        everyBytePercent += hex;
    }
    const std::string echoes[] = {token, everyBytePercent, Engine::Base64::Encode(token),
                                  Engine::WebRequest::PercentEncoded(Engine::Base64::Encode(token))};
    for (const std::string& echo : echoes) {
        LoopbackServer tracker;
        tracker.Answer("POST", FeedbackTest::IssuePath,
                       ScriptedAnswer{.status = 403, .body = "token " + echo + " refused"});
        FeedbackTest::PointSecretsAt(tracker.BaseUrl());
        const Outcome outcome = Submit(FeedbackTest::Report("x"));
        ASSERT_EQ(outcome.failures.size(), 1u);
        EXPECT_EQ(outcome.failures[0].find(echo), std::string::npos) << outcome.failures[0];
        EXPECT_FALSE(logs.Contains(echo)) << logs.Joined();
        ExpectTokenNowhere(outcome);
        logs.Clear();
    }
}

TEST_F(GitLabReporterTest, AHugeErrorPageIsLoggedAsItsFirst512BytesAndItsSize) {
    LoopbackServer tracker;
    const std::string page = std::string(FeedbackTest::Token) + std::string(20u << 20, 'e');
    tracker.Answer("POST", FeedbackTest::IssuePath, ScriptedAnswer{.status = 500, .body = page});
    FeedbackTest::PointSecretsAt(tracker.BaseUrl());
    const Outcome outcome = Submit(FeedbackTest::Report("x"));
    ASSERT_EQ(outcome.failures.size(), 1u);
    const std::string expected =
        "500: ***" + std::string(512 - 3, 'e') + "… (" + std::to_string(page.size()) + " bytes)";
    EXPECT_EQ(outcome.failures[0], expected);
    EXPECT_TRUE(logs.Contains("[GitLabReporter] Failed to create issue: " + expected));
    EXPECT_LT(logs.Joined().size(), 4096u);
    ExpectTokenNowhere(outcome);
}

TEST_F(GitLabReporterTest, MissingSecretsFailAtOnceAndSendNothing) {
    LoopbackServer tracker;
    Outcome outcome;
    // The helper is not used because it steps frames. Here the failure has to arrive while Submit
    // is still running, and no secrets have been set.
    Reporter().Submit(
        FeedbackTest::Report("x"), [&] { ++outcome.successes; },
        [&](const std::string& message) { outcome.failures.push_back(message); });
    ASSERT_EQ(outcome.failures.size(), 1u) << "before Submit returns";
    EXPECT_NE(outcome.failures[0].find("AppSecrets"), std::string::npos);
    EXPECT_TRUE(logs.Contains("[AppSecrets] AppSecrets not found."));
    runner.RunFrames(8);
    EXPECT_EQ(tracker.RequestCount(), 0u);
    // Callbacks may be left out.
    Reporter().Submit(FeedbackTest::Report("x"));
}

TEST_F(GitLabReporterTest, DestroyedReporterEndsItsSubmissionWithoutCallback) {
    LoopbackServer tracker;
    // The tracker takes the request but never answers, which holds the submission open while its
    // reporter is destroyed.
    tracker.Answer("POST", FeedbackTest::IssuePath, ScriptedAnswer::Hang());
    FeedbackTest::PointSecretsAt(tracker.BaseUrl());
    Outcome outcome;
    Reporter().Submit(
        FeedbackTest::Report("x"), [&] { ++outcome.successes; },
        [&](const std::string& message) { outcome.failures.push_back(message); });
    // Waiting for the request to arrive makes sure that the destruction hits a call in progress
    // and not one that has yet to start.
    ASSERT_TRUE(StepUntil([&] { return tracker.RequestCount() == 1u; }));
    Engine::Destroy(&Reporter().gameObject());
    runner.RunFrames(8);
    // Neither callback may run once the reporter is gone, since the objects they refer to may have
    // gone with it.
    EXPECT_FALSE(outcome.Done());
}

TEST(GitLabUploadResponse, ReadsMarkdownAndIgnoresTheRest) {
    auto answer = GitLabReporter::UploadResponse::Parse(FeedbackTest::UploadCreated().body);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->markdown, FeedbackTest::ScreenshotMarkdown);
    EXPECT_EQ(answer->alt, "screenshot");
    // Text that is not JSON gives no result at all. A field of the wrong type, as in the next
    // check, gives a result with empty markdown, so the two cases must be told apart.
    EXPECT_FALSE(GitLabReporter::UploadResponse::Parse("<html>"));
    EXPECT_EQ(GitLabReporter::UploadResponse::Parse(R"({"markdown":5})")->markdown, "");
}

}  // namespace
