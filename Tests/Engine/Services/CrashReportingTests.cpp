/*
 * Checks crash reporting through its static interface and through the text it leaves in
 * crash_reports.log. A scripted desktop backend, installed before the check starts, decides which
 * status the dependency check gives, after how many frames, and whether it fails or hangs.
 * Breadcrumbs, non-fatal and fatal records are written first and then read back from the file in
 * the test's data folder. Values registered as secret before a message is logged must come out as
 * ***, whether they appear plain or encoded.
 */
#include "Engine/Services/CrashReporting.h"
#include "Tests/Support/TempDataFolder.h"

using Engine::AsyncTask;
using Engine::CrashReporting;
using Engine::DependencyStatus;
using Engine::ScriptedOutcome;

namespace {

class CrashReportingTest : public Tests::TempDataFolder {
protected:
    std::string CrashLog() const { return Read(folder() / "crash_reports.log"); }
};

}  // namespace

TEST_F(CrashReportingTest, DependencyCheckCompletesOnALaterFrame) {
    struct Case {
        DependencyStatus status;
        int frames;
    };
    // An unavailable dependency is still an answer: the task completes without a fault and carries
    // the status in its result. Callers have to look at Result, not only at IsFaulted.
    for (const Case c : {Case{DependencyStatus::Available, 1}, Case{DependencyStatus::UnavailableMissing, 3}}) {
        CrashReporting::SetCurrent(
            CrashReporting::CreateDesktopBackend({c.status, ScriptedOutcome::Complete, c.frames}));
        AsyncTask<DependencyStatus> task = CrashReporting::CheckAndFixDependenciesAsync();
        EXPECT_FALSE(task.IsCompleted()) << "never inside the call that starts it";
        // PollUntil returns the number of frames it took, so this pins the delay to exactly the
        // scripted count, 1 and then 3.
        EXPECT_EQ(PollUntil([&] { return task.IsCompleted(); }), c.frames);
        EXPECT_FALSE(task.IsFaulted());
        EXPECT_EQ(task.Result(), c.status);
    }
}

TEST_F(CrashReportingTest, ScriptedCheckCanFailOrHang) {
    CrashReporting::SetCurrent(
        CrashReporting::CreateDesktopBackend({DependencyStatus::Available, ScriptedOutcome::Fault, 1}));
    auto failed = CrashReporting::CheckAndFixDependenciesAsync();
    // The script asks for one frame, so a single poll is enough to deliver the fault.
    PollFrame();
    EXPECT_TRUE(failed.IsCompleted());
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_FALSE(failed.Error().empty());

    CrashReporting::SetCurrent(
        CrashReporting::CreateDesktopBackend({DependencyStatus::Available, ScriptedOutcome::NeverComplete, 1}));
    auto hanging = CrashReporting::CheckAndFixDependenciesAsync();
    // PollUntil gives -1 when its limit, here 50 frames, runs out before the condition holds.
    EXPECT_EQ(PollUntil([&] { return hanging.IsCompleted(); }, 50), -1);
}

TEST_F(CrashReportingTest, BreadcrumbsAndNonFatalsAreAppendedToTheLog) {
    CrashReporting::Log("[Error] Route request failed");
    CrashReporting::LogException("Boom\n  at GameManager.Update\n  at Frame");
    CrashReporting::LogException(std::runtime_error("from an exception"));
    const std::string log = CrashLog();
    EXPECT_NE(log.find("[Breadcrumb] [Error] Route request failed\n"), std::string::npos) << log;
    // Continuation lines are indented by four more spaces, so two become six. Only the first line
    // of a record then starts with its tag, and a stack trace can't be taken for new records.
    EXPECT_NE(log.find("[NonFatal] Boom\n      at GameManager.Update\n      at Frame\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[NonFatal] from an exception\n"), std::string::npos) << log;

    CrashReporting::Reset();  // a new session appends, it does not replace
    CrashReporting::Log("second session");
    // The earlier text must still be an unchanged prefix of the file, which fails if the new
    // session truncates or rewrites it.
    EXPECT_TRUE(CrashLog().starts_with(log)) << CrashLog();
    EXPECT_NE(CrashLog().find("second session"), std::string::npos);
}

TEST_F(CrashReportingTest, RegisteredSecretsNeverReachTheLog) {
    const std::string token = "glpat-Zq8v3KxW9mYt2LpR";
    const std::string key = "5b3ce3597851110001cf6248";
    CrashReporting::RegisterSecret(token);
    CrashReporting::RegisterSecret(key);
    CrashReporting::RegisterSecret("");  // ignored, masks nothing

    CrashReporting::Log("[Error] Upload failed with PRIVATE-TOKEN " + token + " on /uploads");
    // The key occurs twice on the first line and the token follows after the line break, so
    // masking must replace repeated hits and reach past the first line of the message.
    CrashReporting::LogException("HTTP 401 for key=" + key + "&key=" + key + "\nstack " + token);
    // Two copies back to back leave no separator between them, so masking can't depend on word
    // boundaries.
    CrashReporting::Log(token + token);

    const std::string log = CrashLog();
    EXPECT_EQ(log.find(token), std::string::npos) << log;
    EXPECT_EQ(log.find(key), std::string::npos) << log;
    // Looking for the prefix alone also catches a token that was masked only in part.
    EXPECT_EQ(log.find("glpat"), std::string::npos) << "no part of the token survives";
    EXPECT_NE(log.find("PRIVATE-TOKEN *** on /uploads"), std::string::npos) << log;
    EXPECT_NE(log.find("key=***&key=***"), std::string::npos) << log;
}

TEST_F(CrashReportingTest, EncodedEchoesOfARegisteredSecretAreMaskedToo) {
    const std::string key = "5b3c+e35/9785=1110&001";
    CrashReporting::RegisterSecret(key);
    // Percent-encoding, as in a URL: the characters + / = & arrive as %2B %2F %3D %26, so a search
    // for the plain key would miss them.
    CrashReporting::Log("[Error] url ?api_key=5b3c%2Be35%2F9785%3D1110%26001 rejected");
    CrashReporting::LogException(R"({"error":"bad key 5b3c+e35\/9785=1110\u0026001"})");
    const std::string log = CrashLog();
    EXPECT_NE(log.find("?api_key=*** rejected"), std::string::npos) << log;
    EXPECT_NE(log.find(R"(bad key ***")"), std::string::npos) << log;
    // The first four characters look the same in the plain and both encoded forms, so one search
    // covers any echo left unmasked.
    EXPECT_EQ(log.find("5b3c"), std::string::npos) << log;
}

TEST_F(CrashReportingTest, SecretContainingAnotherIsMaskedWhole) {
    CrashReporting::RegisterSecret("abc");
    // The shorter value is registered first on purpose. Masking in that order would turn the
    // longer one into xx***xx and leave its ends readable, so the longer match has to win.
    CrashReporting::RegisterSecret("xxabcxx");
    EXPECT_EQ(CrashReporting::Redact("1 xxabcxx 2 abc"), "1 *** 2 ***");
}

TEST_F(CrashReportingTest, FatalSwitchIsRemembered) {
    EXPECT_FALSE(CrashReporting::ReportUncaughtExceptionsAsFatal());
    CrashReporting::SetReportUncaughtExceptionsAsFatal(true);
    EXPECT_TRUE(CrashReporting::ReportUncaughtExceptionsAsFatal());
    // Reset puts the switch back to its default, off, so it has to be set again after a reset.
    CrashReporting::Reset();
    EXPECT_FALSE(CrashReporting::ReportUncaughtExceptionsAsFatal());
}

TEST_F(CrashReportingTest, UncaughtExceptionIsRecordedAsFatal) {
    const std::string logPath = (folder() / "crash_reports.log").string();
    CrashReporting::RegisterSecret("hunter2-secret");
    // The statement runs in a child process that dies. Nothing it changes in memory reaches this
    // process, so the log file is the only way to see what was recorded.
    EXPECT_DEATH(
        {
            CrashReporting::SetReportUncaughtExceptionsAsFatal(true);
            // What the runtime does with an exception nobody catches.
            try {
                throw std::runtime_error("escaped with hunter2-secret");
            } catch (...) {
                // Terminating inside the handler keeps the exception current, which lets the
                // report include its message.
                std::terminate();
            }
        },
        "");
    const std::string log = Read(logPath);
    EXPECT_NE(log.find("[Fatal] Uncaught exception: escaped with ***"), std::string::npos) << log;
    EXPECT_EQ(log.find("hunter2-secret"), std::string::npos) << log;
}
