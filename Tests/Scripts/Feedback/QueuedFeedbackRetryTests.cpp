// The start-up retry of queued reports: nothing before three seconds, one report at a time,
// only the failed ones left in the file, and a report queued while the retry runs kept.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Scripts/Feedback/FeedbackQueue.h"
#include "Scripts/Feedback/GitLabReporter.h"
#include "Scripts/Feedback/QueuedFeedbackRetry.h"
#include "Tests/Scripts/Feedback/FeedbackTestSupport.h"

namespace {

using Orvanta::Feedback::FeedbackData;
using Orvanta::Feedback::FeedbackQueue;
using Orvanta::Feedback::QueuedFeedbackRetry;
using Tests::LoopbackServer;
using Tests::ReceivedRequest;
using Tests::ScriptedAnswer;

// Keeps the order of the reports, so comparing the result checks which reports are left and in
// which sequence.
std::vector<std::string> Descriptions(const std::vector<FeedbackData>& items) {
    std::vector<std::string> descriptions;
    for (const auto& item : items) descriptions.push_back(item.description);
    return descriptions;
}

// The tracker refuses the issue whose title holds "second".
ScriptedAnswer RefuseSecond(const ReceivedRequest& request) {
    // The choice rests on the request's text and not on a call count, so the same report is
    // refused whatever order the issues arrive in.
    if (request.body.find("second") != std::string::npos) return {.status = 500, .body = "down"};
    return FeedbackTest::IssueCreated();
}

class QueuedFeedbackRetryTest : public FeedbackTest::Fixture {
protected:
    // Each call makes a new game object, so a test can start a second retry after its first has
    // finished.
    QueuedFeedbackRetry& AddRetry() {
        return Engine::GameObject::Create("DeveloperOverlay").AddComponent<QueuedFeedbackRetry>();
    }
};

TEST_F(QueuedFeedbackRetryTest, QueueOfThreeWhoseSecondFailsKeepsOnlyTheSecond) {
    LoopbackServer tracker;
    tracker.Answer("POST", FeedbackTest::IssuePath, RefuseSecond);
    tracker.Answer("POST", FeedbackTest::UploadPath, FeedbackTest::UploadCreated());
    FeedbackTest::PointSecretsAt(tracker.BaseUrl());
    // Only the first report carries a screenshot, which gives one upload plus three issue calls:
    // four requests in all.
    FeedbackQueue::Save(
        {FeedbackTest::Report("first", "iVBORw0KGgo="), FeedbackTest::Report("second"), FeedbackTest::Report("third")});

    QueuedFeedbackRetry& retry = AddRetry();
    ASSERT_NE(retry.Reporter(), nullptr) << "the retry brings its reporter";
    // Each frame is 0.25 s, so eleven frames stop one short of the three-second wait, and the
    // twelfth would reach it.
    runner.RunFrames(11);  // 2.75 s
    EXPECT_EQ(tracker.RequestCount(), 0u);
    EXPECT_FALSE(retry.IsFinished());
    ASSERT_TRUE(StepUntil([&] { return retry.IsFinished(); })) << logs.Joined();

    EXPECT_TRUE(logs.ContainsExact("[FeedbackPanelController] Retrying 3 queued item(s)."));
    const auto requests = tracker.Requests();
    ASSERT_EQ(requests.size(), 4u) << "one upload and three issues, one at a time";
    EXPECT_EQ(requests[0].path, FeedbackTest::UploadPath);
    // The refusal of the second report must not stop the run: the third is still sent, and both
    // delivered reports leave the file.
    EXPECT_EQ(Descriptions(FeedbackQueue::Load()), std::vector<std::string>{"second"});
    EXPECT_FALSE(AnyFileContains(FeedbackTest::Token));
    EXPECT_FALSE(logs.Contains(FeedbackTest::Token));
}

TEST_F(QueuedFeedbackRetryTest, ReportQueuedDuringTheRetrySurvivesIt) {
    LoopbackServer tracker;
    // Atomic, so that the answer function may count on a thread other than the test's.
    std::atomic<int> issueCalls{0};
    // The first issue call is slow, so that a tester's submit fails and queues meanwhile.
    tracker.Answer("POST", FeedbackTest::IssuePath, [&](const ReceivedRequest&) {
        ScriptedAnswer answer = FeedbackTest::IssueCreated();
        // The post-increment yields the old value, so only the first call sees 0 and is delayed.
        // The delay keeps the retry waiting while the test adds its report.
        if (issueCalls++ == 0) answer.delaySeconds = 0.3;
        return answer;
    });
    FeedbackTest::PointSecretsAt(tracker.BaseUrl());
    FeedbackQueue::Save({FeedbackTest::Report("old")});

    QueuedFeedbackRetry& retry = AddRetry();
    // Once the issue request has arrived, the retry has read its list and is waiting for the
    // answer. A report added before that could simply be part of the list and would prove nothing.
    ASSERT_TRUE(StepUntil([&] { return tracker.RequestCount() == 1u; })) << logs.Joined();
    FeedbackQueue::Enqueue(FeedbackTest::Report("saved offline meanwhile"));
    ASSERT_TRUE(StepUntil([&] { return retry.IsFinished(); })) << logs.Joined();
    // "old" was delivered and is gone. Writing back just the list read at the start would have
    // lost the newer report.
    EXPECT_EQ(Descriptions(FeedbackQueue::Load()), std::vector<std::string>{"saved offline meanwhile"});
}

TEST_F(QueuedFeedbackRetryTest, EmptyQueueEndsQuietlyAndMissingSecretsKeepEverything) {
    QueuedFeedbackRetry& quiet = AddRetry();
    ASSERT_TRUE(StepUntil([&] { return quiet.IsFinished(); }, 40));
    EXPECT_FALSE(logs.Contains("Retrying"));
    // Finishing with nothing to send must not create a queue file either.
    EXPECT_FALSE(std::filesystem::exists(FeedbackQueue::FilePath()));

    // The first retry has finished by now, so only the new one works on these two reports.
    FeedbackQueue::Save({FeedbackTest::Report("a"), FeedbackTest::Report("b")});
    QueuedFeedbackRetry& retry = AddRetry();
    ASSERT_TRUE(StepUntil([&] { return retry.IsFinished(); }, 40));
    EXPECT_TRUE(logs.Contains("[FeedbackPanelController] 2 queued item(s) wait: the tracker's keys are not set"))
        << logs.Joined();
    EXPECT_EQ(Descriptions(FeedbackQueue::Load()), (std::vector<std::string>{"a", "b"}));
}

// A queue of a hundred thousand reports and no tracker keys: one line with the count, not a
// line per report, and the queue kept whole.
TEST_F(QueuedFeedbackRetryTest, AHugeQueueWithoutTrackerKeysLogsOneLine) {
    const std::vector<FeedbackData> many(100'000, FeedbackTest::Report("r"));
    FeedbackQueue::Save(many);
    // Cleared after the save, so the line count below covers the retry alone.
    logs.Clear();
    QueuedFeedbackRetry& retry = AddRetry();
    ASSERT_TRUE(StepUntil([&] { return retry.IsFinished(); }, 40));
    // The cut to 2000 characters keeps the failure message readable if a line per report were
    // logged after all.
    EXPECT_EQ(logs.Lines().size(), 1u) << logs.Joined().substr(0, 2000);
    EXPECT_TRUE(logs.Contains("100000 queued item(s) wait")) << logs.Joined().substr(0, 2000);
    EXPECT_EQ(FeedbackQueue::Load().size(), many.size());
}

TEST_F(QueuedFeedbackRetryTest, StoppedRetryLeavesTheFileAsItWas) {
    LoopbackServer tracker;
    // A call without an answer keeps the only report in flight, so the retry is stopped in the
    // middle of a request and not between two.
    tracker.Answer("POST", FeedbackTest::IssuePath, ScriptedAnswer::Hang());
    FeedbackTest::PointSecretsAt(tracker.BaseUrl());
    FeedbackQueue::Save({FeedbackTest::Report("a")});
    const std::string before = Read(FeedbackQueue::FilePath());
    QueuedFeedbackRetry& retry = AddRetry();
    ASSERT_TRUE(StepUntil([&] { return tracker.RequestCount() == 1u; }));
    // Deactivating the object ends the retry, which then counts as finished although its request
    // had no result. The report's fate is unknown at that point, so it has to stay queued.
    retry.gameObject().SetActive(false);
    runner.RunFrames(4);
    EXPECT_TRUE(retry.IsFinished());
    // Compares the file's raw text, so a rewrite that changes only the formatting would fail as
    // well.
    EXPECT_EQ(Read(FeedbackQueue::FilePath()), before);
}

}  // namespace
