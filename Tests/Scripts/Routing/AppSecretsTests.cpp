// The secrets: environment first, then secrets.json in the data folder, missing when neither
// holds anything; reloading after a reset; values handed out unchanged and never logged.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Services/CrashReporting.h"
#include "Scripts/Core/AppSecrets.h"
#include "Tests/Support/RoutingTestSupport.h"

namespace {

using Orvanta::Core::AppSecrets;

// Checks where the secrets come from, how long they are kept and what the log may reveal. A test
// sets environment variables or writes the secrets file into the fixture's data folder, then asks
// AppSecrets for its shared instance and compares fields and captured messages. Sources have to be
// in place before the first successful access, because the loaded instance is kept until
// ResetInstance is called. A failed load is not kept, so the next access looks again.
class AppSecretsTest : public Tests::RoutingFixture {
protected:
    // The default mode lets only the owner read and write, so tests that are not about permissions
    // do not set off the warning about other users.
    void WriteSecretsFile(const std::string& text, std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                                                 std::filesystem::perms::owner_write) {
        const auto path = folder() / AppSecrets::FileName;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the mode changes and before anything loads it.
        std::ofstream(path) << text;
        std::filesystem::permissions(path, mode);
    }
    Engine::LogCapture logs;
};

TEST_F(AppSecretsTest, WithoutAnySourceEveryAccessLogsAndYieldsNothing) {
    EXPECT_EQ(AppSecrets::Instance(), nullptr);
    EXPECT_EQ(AppSecrets::Instance(), nullptr);
    // Two failed accesses give two errors: the message is repeated for each access, not logged
    // once.
    EXPECT_EQ(logs.Count(Engine::LogType::Error), 2);
    EXPECT_TRUE(logs.Contains("[AppSecrets] AppSecrets not found."));
    EXPECT_EQ(AppSecrets::TryInstance(), nullptr);
    EXPECT_EQ(logs.Count(Engine::LogType::Error), 2) << "the quiet access logs nothing";
}

TEST_F(AppSecretsTest, TheMissingSecretsErrorNamesEveryVariableAndEveryMemberOfTheFile) {
    EXPECT_EQ(AppSecrets::Instance(), nullptr);
    // Walks the table of variables itself, so a variable added there but left out of the error
    // message makes this test fail.
    for (const auto& var : AppSecrets::EnvVars()) {
        EXPECT_TRUE(logs.Contains(var.Name)) << var.Name;
        EXPECT_TRUE(logs.Contains(var.FieldName)) << var.FieldName;
    }
    EXPECT_TRUE(logs.Contains("secrets.json in the data folder"));
    EXPECT_FALSE(logs.Contains("Orvanta >")) << "there is no editor menu here";
}

TEST_F(AppSecretsTest, EnvironmentFillsItsFieldsAndTheBaseUrlKeepsItsDefault) {
    setenv("ORS_API_KEY", "ors-1", 1);
    setenv("MAPBOX_ACCESS_TOKEN", "   ", 1);
    const AppSecrets* secrets = AppSecrets::Instance();
    // One filled variable is enough for an instance; the other fields keep their empty or default
    // values.
    ASSERT_NE(secrets, nullptr);
    EXPECT_EQ(secrets->orsApiKey, "ors-1");
    EXPECT_EQ(secrets->mapboxAccessToken, "   ") << "whitespace is handed out unchanged";
    EXPECT_EQ(secrets->gitLabToken, "");
    EXPECT_EQ(secrets->gitLabBaseUrl, AppSecrets::DefaultGitLabBaseUrl);
    EXPECT_EQ(AppSecrets::Instance(), secrets) << "loaded once";
}

// Precedence is decided field by field, not source by source. The key set in both places comes
// from the environment, while the fields it leaves empty come from the file, including the base
// URL that would otherwise be the default.
TEST_F(AppSecretsTest, FileFillsWhatTheEnvironmentLeavesEmpty) {
    setenv("ORS_API_KEY", "from-env", 1);
    WriteSecretsFile(R"({"orsApiKey":"from-file","mapboxAccessToken":"mb-file","gitLabProjectId":"77",)"
                     R"("gitLabBaseUrl":"https://tracker.example"})");
    const AppSecrets* secrets = AppSecrets::Instance();
    ASSERT_NE(secrets, nullptr);
    EXPECT_EQ(secrets->orsApiKey, "from-env");
    EXPECT_EQ(secrets->mapboxAccessToken, "mb-file");
    EXPECT_EQ(secrets->gitLabProjectId, "77");
    EXPECT_EQ(secrets->gitLabBaseUrl, "https://tracker.example");
    // Even a file value that lost to the environment must not show up in the log.
    EXPECT_FALSE(logs.Contains("from-file"));
    EXPECT_EQ(logs.Count(Engine::LogType::Warning), 0);
}

TEST_F(AppSecretsTest, MissingSecretsAreLookedForAgainAndResetLoadsAgain) {
    EXPECT_EQ(AppSecrets::Instance(), nullptr);
    setenv("ORS_API_KEY", "later", 1);
    ASSERT_NE(AppSecrets::Instance(), nullptr) << "while missing, every access loads again";
    EXPECT_EQ(AppSecrets::Instance()->orsApiKey, "later");

    setenv("ORS_API_KEY", "changed", 1);
    EXPECT_EQ(AppSecrets::Instance()->orsApiKey, "later") << "once loaded, kept";
    AppSecrets::ResetInstance();
    EXPECT_EQ(AppSecrets::Instance()->orsApiKey, "changed");
}

TEST_F(AppSecretsTest, DamagedFileIsIgnoredWithoutQuotingIt) {
    // The closing brace is missing. The key before the break is readable, yet it must neither be
    // used nor quoted in the error.
    WriteSecretsFile(R"({"orsApiKey":"sekrit-in-a-broken-file")");
    EXPECT_EQ(AppSecrets::Instance(), nullptr);
    EXPECT_TRUE(logs.Contains("secrets.json in the data folder is not a JSON object"));
    EXPECT_FALSE(logs.Contains("sekrit"));

    // Nesting deep enough to exhaust the stack is refused the same way.
    AppSecrets::ResetInstance();
    // Cleared so that the message checked below can only come from the second load.
    logs.Clear();
    // The brackets are balanced, so depth alone is the reason for refusal, and the good key in
    // front does not save the file.
    WriteSecretsFile(R"({"orsApiKey":"k","a":)" + std::string(100000, '[') + std::string(100000, ']') + "}");
    EXPECT_EQ(AppSecrets::Instance(), nullptr);
    EXPECT_TRUE(logs.Contains("secrets.json in the data folder is not a JSON object"));
}

TEST_F(AppSecretsTest, LoadedKeysAreMaskedInWhatReachesTheCrashReporter) {
    // The reporter's state is shared by the whole process, so it is reset before and after the
    // test.
    Engine::CrashReporting::Reset();
    // The plus and the slash in these values are deliberate: the text below holds the first key
    // percent-encoded and the second with a JSON-escaped slash, and both forms must be masked. The
    // project id is no key and stays readable.
    setenv("ORS_API_KEY", "ors-key+1", 1);
    setenv("MAPBOX_ACCESS_TOKEN", "pk.token/2", 1);
    setenv("GITLAB_FEEDBACK_TOKEN", "glpat-3", 1);
    setenv("GITLAB_PROJECT_ID", "77", 1);
    ASSERT_NE(AppSecrets::Instance(), nullptr);
    EXPECT_EQ(Engine::CrashReporting::Redact("a ors-key%2B1 b pk.token\\/2 c glpat-3 project 77"),
              "a *** b *** c *** project 77");
    Engine::CrashReporting::Reset();
}

TEST_F(AppSecretsTest, FileReadableByOthersIsUsedWithAWarning) {
    // Read permission for others is the only addition to the default mode, so it alone accounts
    // for the warning; the file is still used.
    WriteSecretsFile(R"({"orsApiKey":"k"})", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                                 std::filesystem::perms::others_read);
    ASSERT_NE(AppSecrets::Instance(), nullptr);
    EXPECT_EQ(AppSecrets::Instance()->orsApiKey, "k");
    EXPECT_TRUE(logs.Contains("readable by other users"));
}

}  // namespace
