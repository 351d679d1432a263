/*
 * Gives each feedback test a clean environment and a way to wait for real network answers in
 * simulated time. A test scripts its loopback server, calls PointSecretsAt with that server's
 * address, and only then starts the code under test. StepUntil then alternates game frames with
 * short real sleeps until a condition holds. The secrets live in process-wide environment
 * variables, so Fixture clears them both before and after each test.
 */
#pragma once
// Shared pieces of the feedback tests: a fresh data folder, the tracker's secrets pointing at a
// loopback server, a frame loop that lets real HTTP answers arrive, and report fixtures.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/IO/FileIO.h"
#include "Scripts/Core/AppSecrets.h"
#include "Scripts/Feedback/FeedbackData.h"
#include "Tests/Support/LoopbackServer.h"
#include "Tests/Support/RoutingTestSupport.h"
#include "Tests/Support/TempDataFolder.h"

namespace FeedbackTest {

inline constexpr const char* Token = "glpat-test-7c1e55d0";
inline constexpr const char* ProjectId = "42";
// The 42 in both paths is ProjectId written out, so all three have to change together.
inline const std::string UploadPath = "/api/v4/projects/42/uploads";
inline const std::string IssuePath = "/api/v4/projects/42/issues";
// The upload answer carries this text and the issue body is expected to embed it unchanged, so
// both sides share the one constant.
inline const std::string ScreenshotMarkdown = "![screenshot](/uploads/abc123/screenshot.png)";

// As the public tracker answers the two calls.
inline Tests::ScriptedAnswer UploadCreated() {
    return {.status = 201,
            .body = R"({"id":5,"alt":"screenshot","url":"/uploads/abc123/screenshot.png","full_path":)"
                    R"("/group/project/uploads/abc123/screenshot.png","markdown":")" +
                    ScreenshotMarkdown + R"("})",
            .contentType = "application/json"};
}
inline Tests::ScriptedAnswer IssueCreated() {
    return {.status = 201, .body = R"({"id":1001,"iid":7,"title":"t"})", .contentType = "application/json"};
}

inline void PointSecretsAt(const std::string& baseUrl) {
    setenv("GITLAB_BASE_URL", baseUrl.c_str(), 1);
    setenv("GITLAB_PROJECT_ID", ProjectId, 1);
    setenv("GITLAB_FEEDBACK_TOKEN", Token, 1);
    // The reset comes after the variables are set, so that the next use of the secrets sees the
    // new values and not an instance made earlier.
    Orvanta::Core::AppSecrets::ResetInstance();
}

// All values are fixed so that tests can spell out the result, such as the title "[Bug] 2026-03-14
// – Heat meter stuck". An empty screenshot means none.
inline Orvanta::Feedback::FeedbackData Report(const std::string& description, std::string screenshotBase64 = {}) {
    Orvanta::Feedback::FeedbackData data;
    data.type = Orvanta::Feedback::FeedbackType::Bug;
    data.description = description;
    data.screenshotBase64 = std::move(screenshotBase64);
    data.timestamp = "2026-03-14 09:26:53 UTC";
    data.appVersion = "0.1.0";
    data.bundleVersionCode = 12;
    data.deviceModel = "Test Phone";
    data.operatingSystem = "Test OS 1";
    data.sceneName = "Game";
    data.connectivity = "WiFi";
    data.fps = 60;
    data.battery = "unknown";
    data.sessionDuration = "1.5 min";
    return data;
}

class Fixture : public Tests::TempDataFolder {
protected:
    void SetUp() override {
        Tests::TempDataFolder::SetUp();
        Tests::ClearSecretEnvironment();
    }
    void TearDown() override {
        Tests::ClearSecretEnvironment();
        Tests::TempDataFolder::TearDown();
    }

    // Steps frames, sleeping briefly so that loopback answers can arrive, until done() holds.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 4000) {
        // The condition is checked before each step, so one that already holds costs no frame.
        // 4000 frames are 1000 s of game time but at least 2 s of real time.
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (done()) return true;
            runner.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        // The last step may have met the condition, so it is checked once more.
        return done();
    }

    // Every file under the data folder, for "the token is stored nowhere".
    bool AnyFileContains(const std::string& text) const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder())) {
            if (entry.is_regular_file() && Read(entry.path()).find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Each frame is 0.25 s of game time, whatever the real time. Frame counts in the tests rest on
    // it: 11 frames are 2.75 s, 12 are 3 s.
    Engine::HeadlessRunner runner{0.25f};
    Engine::LogCapture logs;
};

}  // namespace FeedbackTest
