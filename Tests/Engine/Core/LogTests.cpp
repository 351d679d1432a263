/*
 * Sends lines to Log and checks what its two outlets receive: hooks, which get the raw message,
 * stack text and type, and standard error, which gets a tagged line. LogCapture collects lines for
 * as long as it lives, and captures may overlap. The print level and switch affect standard error
 * only. Hooks and print settings are global, so each test has to remove or restore what it
 * changed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"

namespace {

using Engine::Log;
using Engine::LogCapture;
using Engine::LogType;

// Print state is process-wide: every test that changes it puts it back.
struct PrintRestore {
    // Done in a destructor so that the defaults come back even when a failed ASSERT leaves the
    // test early.
    ~PrintRestore() {
        Log::SetPrintEnabled(true);
        Log::SetPrintLevel(LogType::Info);
    }
};

TEST(LogTest, HooksSeeTheRawMessageWithTypeInAddOrder) {
    std::vector<std::string> seen;
    int first = Log::AddHook([&](const std::string& m, const std::string&, LogType t) {
        seen.push_back(std::string("1 ") + Engine::ToString(t) + " " + m);
    });
    int second = Log::AddHook([&](const std::string& m, const std::string&, LogType) { seen.push_back("2 " + m); });
    Log::Warning("[GameManager] GPS not ready.");
    Log::RemoveHook(first);
    Log::RemoveHook(second);
    Log::Info("after removal");
    // The line logged after both removals adds nothing here.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"1 Warning [GameManager] GPS not ready.", "2 [GameManager] GPS not ready."}));
}

TEST(LogTest, CapturesNestAndStopWhenDestroyed) {
    LogCapture outer;
    {
        LogCapture inner;
        Log::Info("both");
        EXPECT_TRUE(inner.ContainsExact("both"));
    }
    Log::Error("outer only");
    ASSERT_EQ(outer.Lines().size(), 2u);
    EXPECT_EQ(outer.Count(LogType::Error), 1);
    EXPECT_TRUE(outer.Contains("only"));
    EXPECT_FALSE(outer.ContainsExact("outer"));
    // Both lines are present because the outer capture kept recording while the inner one was
    // alive; each message ends with a newline, the last included.
    EXPECT_EQ(outer.Joined(), "both\nouter only\n");
}

TEST(LogTest, ExceptionUsesWhatAsMessageAndWhereAsStackText) {
    LogCapture capture;
    Log::Exception(std::runtime_error("boom"), "RouteService::Parse");
    Log::Exception("plain", "stack text");
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[0].type, LogType::Exception);
    EXPECT_EQ(capture.Lines()[0].message, "boom");
    EXPECT_EQ(capture.Lines()[0].stackTrace, "RouteService::Parse");
    EXPECT_EQ(capture.Lines()[1].stackTrace, "stack text");
}

TEST(LogTest, HookMayRemoveItselfOrALaterHookWhileALineIsDelivered) {
    int selfCalls = 0, laterCalls = 0;
    int self = 0, later = 0;
    // The keys are captured by reference because neither is known yet: self is assigned when
    // AddHook returns and later further down, both before the first line is logged.
    self = Log::AddHook([&](const std::string&, const std::string&, LogType) {
        ++selfCalls;
        Log::RemoveHook(self);
        Log::RemoveHook(later);
    });
    later = Log::AddHook([&](const std::string&, const std::string&, LogType) { ++laterCalls; });
    Log::Info("one");
    Log::Info("two");
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(laterCalls, 0);  // removed before its turn on the same line
}

TEST(LogTest, PrintsTaggedLinesToStandardError) {
    PrintRestore restore;
    // Redirects standard error until GetCapturedStderr is called, so the two calls must be paired.
    testing::internal::CaptureStderr();
    Log::Info("[A] info");
    Log::Warning("[A] warning");
    Log::Error("[A] error");
    Log::Exception("[A] exception", "where");
    std::string printed = testing::internal::GetCapturedStderr();
    // Only the exception line carries its second argument, added as "(at where)".
    EXPECT_EQ(printed,
              "[Info] [A] info\n[Warning] [A] warning\n[Error] [A] error\n[Exception] [A] exception (at where)\n");
}

TEST(LogTest, PrintLevelAndSwitchSilenceOutputButNotHooks) {
    PrintRestore restore;
    LogCapture capture;
    testing::internal::CaptureStderr();
    // The level holds back the Info line while the Warning still passes; the Error below would
    // pass it as well and is silenced by the switch alone.
    Log::SetPrintLevel(LogType::Warning);
    Log::Info("quiet info");
    Log::Warning("loud warning");
    Log::SetPrintEnabled(false);
    Log::Error("quiet error");
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "[Warning] loud warning\n");
    // All three lines reached the capture, though only one was printed.
    EXPECT_EQ(capture.Lines().size(), 3u);
}

}  // namespace
