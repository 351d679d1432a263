// The offline queue file: created by the first report, kept in order, an empty queue still a
// valid file, a foreign object an empty queue, and a damaged file kept aside, never saved over.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Engine/IO/FileIO.h"
#include "Scripts/Feedback/FeedbackQueue.h"
#include "Tests/Scripts/Feedback/FeedbackTestSupport.h"

namespace {

using Orvanta::Feedback::FeedbackData;
using Orvanta::Feedback::FeedbackQueue;

// FeedbackQueue is used through static calls, and its state between them is the file in the data
// folder. The tests therefore check both what Load() returns and what is on disk.
class FeedbackQueueTest : public FeedbackTest::Fixture {
protected:
    std::vector<std::filesystem::path> CorruptCopies() const {
        std::vector<std::filesystem::path> copies;
        for (const auto& entry : std::filesystem::directory_iterator(folder())) {
            // Only the prefix is matched, so the tests do not depend on what follows the dash.
            if (entry.path().filename().string().starts_with("feedback_queue.json.corrupt-"))
                copies.push_back(entry.path());
        }
        return copies;
    }
};

TEST_F(FeedbackQueueTest, FirstEnqueueCreatesTheFileAndCountsInOrder) {
    EXPECT_TRUE(FeedbackQueue::Load().empty());
    // Loading a missing file gives an empty queue and must not create the file as a side effect.
    EXPECT_FALSE(Engine::FileIO::Exists(FeedbackQueue::FilePath()));
    FeedbackQueue::Enqueue(FeedbackTest::Report("first"));
    EXPECT_TRUE(logs.ContainsExact("[FeedbackQueue] Queued feedback. Total pending: 1"));
    FeedbackQueue::Enqueue(FeedbackTest::Report("second"));
    EXPECT_TRUE(logs.ContainsExact("[FeedbackQueue] Queued feedback. Total pending: 2"));

    const std::string text = Read(FeedbackQueue::FilePath());
    // This pins the order of the keys, the number 0 for Bug, and that an empty screenshot is
    // written as "" and not left out.
    EXPECT_TRUE(text.starts_with(R"({"items":[{"type":0,"description":"first","screenshotBase64":"",)")) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << "compact";
    const auto items = FeedbackQueue::Load();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].description, "first");
    EXPECT_EQ(items[1].description, "second");
    // Comparing the JSON covers the remaining fields in one go, where the lines above look at the
    // description alone.
    EXPECT_EQ(items[1].ToJson(), FeedbackTest::Report("second").ToJson());
}

TEST_F(FeedbackQueueTest, EmptyQueueIsAFileWithAnEmptyArray) {
    FeedbackQueue::Enqueue(FeedbackTest::Report("x"));
    // Save replaces the whole list. Both Save({}) and Clear() leave a readable file behind and do
    // not delete it.
    FeedbackQueue::Save({});
    EXPECT_EQ(Read(FeedbackQueue::FilePath()), R"({"items":[]})");
    FeedbackQueue::Enqueue(FeedbackTest::Report("y"));
    FeedbackQueue::Clear();
    EXPECT_EQ(Read(FeedbackQueue::FilePath()), R"({"items":[]})");
}

TEST_F(FeedbackQueueTest, OtherContentLoadsAsAnEmptyQueue) {
    struct Case {
        const char* text;
        bool damaged;  // warned about and kept aside
    };
    // An object whose items are missing or null is quietly empty. Cut-off JSON, an array at the
    // top level and bytes that are not UTF-8 text count as damaged.
    const Case cases[] = {
        {R"({"reports":[1,2]})", false}, {R"({"items":null})", false}, {R"({"items":[{"description":"broken"})", true},
        {R"([{"items":[]}])", true},     {"\xff\xfe{}", true},
    };
    for (const Case& c : cases) {
        logs.Clear();
        // The folder is emptied for each case, or the copy kept aside by an earlier one would be
        // counted again.
        std::filesystem::remove_all(folder());
        std::filesystem::create_directories(folder());
        ASSERT_TRUE(Engine::FileIO::WriteAllBytes(FeedbackQueue::FilePath(), c.text));
        EXPECT_TRUE(FeedbackQueue::Load().empty()) << c.text;
        EXPECT_EQ(logs.Contains("[FeedbackQueue] Failed to load queue: "), c.damaged) << c.text << logs.Joined();
        EXPECT_EQ(CorruptCopies().size(), c.damaged ? 1u : 0u) << c.text;
    }
}

TEST_F(FeedbackQueueTest, DamagedFileIsKeptAsideAndTheNextReportStartsAFreshQueue) {
    const std::string damaged = R"({"items":[{"description":"the only copy of a report")";
    ASSERT_TRUE(Engine::FileIO::WriteAllText(FeedbackQueue::FilePath(), damaged));
    // Enqueue has to read the old file before it can add to it. That read fails, the file is set
    // aside, and the count starts again at 1.
    FeedbackQueue::Enqueue(FeedbackTest::Report("new"));
    EXPECT_TRUE(logs.Contains("[FeedbackQueue] Failed to load queue: ")) << logs.Joined();
    EXPECT_TRUE(logs.ContainsExact("[FeedbackQueue] Queued feedback. Total pending: 1"));
    const auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(Read(copies[0]), damaged);
    ASSERT_EQ(FeedbackQueue::Load().size(), 1u);
}

TEST_F(FeedbackQueueTest, FailedWriteIsLogged) {
    // A folder where the file belongs: the write cannot replace it.
    std::filesystem::create_directories(FeedbackQueue::FilePath() / "blocker");
    FeedbackQueue::Save({FeedbackTest::Report("lost")});
    // The log is where the failure shows: Save comes back normally and throws nothing at its
    // caller.
    EXPECT_TRUE(logs.Contains("[FeedbackQueue] Failed to save queue: ")) << logs.Joined();
}

}  // namespace
