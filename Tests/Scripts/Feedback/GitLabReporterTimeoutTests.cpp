// The reporter's time-out against a loopback tracker that never answers: a hanging upload still
// lets the issue go out without the screenshot, and a hanging issue call ends as a failure (which
// the feedback panel queues). Each call waits 15 s in the game; the tests shorten it.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Text/Base64.h"
#include "Scripts/Feedback/GitLabReporter.h"
#include "Tests/Scripts/Feedback/FeedbackTestSupport.h"

namespace {

using Orvanta::Feedback::GitLabReporter;
using Tests::LoopbackServer;
using Tests::ScriptedAnswer;

// Both tests run against one tracker member that lives as long as the test, with the tracker
// secrets pointed at it and the time-out cut to 0.3 s.
class GitLabReporterTimeoutTest : public FeedbackTest::Fixture {
protected:
    void SetUp() override {
        FeedbackTest::Fixture::SetUp();
        FeedbackTest::PointSecretsAt(tracker.BaseUrl());
        GitLabReporter::SetRequestTimeoutSeconds(0.3);
    }
    void TearDown() override {
        // The time-out is static and outlives the fixture, so it has to be put back here. Zero
        // selects the default, as the first test shows, and a leftover 0.3 s would reach later
        // tests in the same process.
        GitLabReporter::SetRequestTimeoutSeconds(0);
        FeedbackTest::Fixture::TearDown();
    }
    LoopbackServer tracker;
};

TEST_F(GitLabReporterTimeoutTest, EachCallWaitsFifteenSecondsByDefault) {
    // SetUp has already set 0.3 s, so the default can be read only after this reset.
    GitLabReporter::SetRequestTimeoutSeconds(0);
    EXPECT_DOUBLE_EQ(GitLabReporter::RequestTimeoutSeconds(), 15.0);
}

TEST_F(GitLabReporterTimeoutTest, AnUnansweredCallEndsAtItsTimeOut) {
    struct Case {
        const char* name;
        bool uploadHangs;
        bool issueHangs;
        bool sent;
    };
    for (const Case& c : {Case{"the upload hangs: the issue goes without the screenshot", true, false, true},
                          Case{"the issue call hangs: a failure", false, true, false}}) {
        SCOPED_TRACE(c.name);
        tracker.Answer("POST", FeedbackTest::UploadPath,
                       c.uploadHangs ? ScriptedAnswer::Hang() : FeedbackTest::UploadCreated());
        tracker.Answer("POST", FeedbackTest::IssuePath,
                       c.issueHangs ? ScriptedAnswer::Hang() : FeedbackTest::IssueCreated());
        auto& reporter = Engine::GameObject::Create("FeedbackReporter").AddComponent<GitLabReporter>();
        int successes = 0, failures = 0;
        // The tracker is shared by both cases, so its count keeps growing: the first case goes
        // from 0 to 2, the second from 2 to 4.
        const size_t before = tracker.RequestCount();
        reporter.Submit(
            FeedbackTest::Report("hangs", Engine::Base64::Encode("png")), [&] { ++successes; },
            [&](const std::string&) { ++failures; });
        // Either callback ends the wait, so a wrong outcome fails at the counts below instead of
        // running into the step limit.
        ASSERT_TRUE(StepUntil([&] { return successes + failures > 0; })) << logs.Joined();
        EXPECT_EQ(successes, c.sent ? 1 : 0);
        EXPECT_EQ(failures, c.sent ? 0 : 1);
        const auto requests = tracker.Requests();
        ASSERT_EQ(requests.size(), before + 2) << "both calls were made";
        if (c.uploadHangs) {
            EXPECT_TRUE(logs.Contains("[GitLabReporter] Screenshot upload failed: Result=ConnectionError Code=0"))
                << logs.Joined();
            // The upload goes out first, so the last request is the issue call. A body without the
            // heading shows that the screenshot section was left out, not sent empty.
            EXPECT_EQ(requests.back().body.find("## Screenshot"), std::string::npos) << requests.back().body;
        }
    }
}

}  // namespace
