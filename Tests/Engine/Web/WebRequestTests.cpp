// The web client over real HTTP against a loopback server: answers and their failure kinds,
// bodies and headers as the server received them, time-outs, refusal of credentials over
// plain http, a frame loop that never waits for the network, and requests abandoned in flight.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Web/WebClient.h"
#include "Engine/Web/WebRequest.h"
#include "Tests/Support/LoopbackServer.h"

namespace {

using Engine::WebFailure;
using Engine::WebRequest;
using Tests::LoopbackServer;
using Tests::ScriptedAnswer;

bool Finish(WebRequest& request) {
    return LoopbackServer::PollUntil([&] { return request.IsDone(); });
}

struct WebFixture : ::testing::Test {
    LoopbackServer server;
};

TEST_F(WebFixture, SuccessfulGetDeliversTheBodyAsTextAndAsBytes) {
    const std::string png("\x89PNG\r\n\x1a\n\0\xff\x01", 11);
    server.Answer("GET", "/styles/v1/static", {.status = 200, .body = png, .contentType = "image/png"});

    auto req = WebRequest::Get(server.BaseUrl() + "/styles/v1/static?padding=40&logo=false");
    req->SetTimeout(5);
    EXPECT_FALSE(req->IsSent());
    req->Send();
    EXPECT_TRUE(req->IsSent());
    EXPECT_FALSE(req->IsDone()) << "a request never ends inside Send";
    ASSERT_TRUE(Finish(*req));

    const auto& result = req->Result();
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.failure, WebFailure::None);
    EXPECT_EQ(result.responseCode, 200);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.body, png);
    EXPECT_EQ(result.Bytes().size(), 11u);
    EXPECT_EQ(result.ByteVector(),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0xff, 1}));

    const auto received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].path, "/styles/v1/static");
    EXPECT_EQ(received[0].query, "padding=40&logo=false");
}

TEST_F(WebFixture, ErrorStatusIsAProtocolErrorAndKeepsTheAnswerBody) {
    struct Case {
        int status;
        const char* error;
    };
    for (const Case& c : {Case{404, "HTTP/1.1 404 Not Found"}, Case{401, "HTTP/1.1 401 Unauthorized"},
                          Case{500, "HTTP/1.1 500 Internal Server Error"}, Case{599, "HTTP/1.1 599"}}) {
        SCOPED_TRACE(c.status);
        server.Answer("GET", "/thing", {.status = c.status, .body = R"({"message":"no such thing"})"});
        auto req = WebRequest::Get(server.BaseUrl() + "/thing");
        req->SetTimeout(5);
        req->Send();
        ASSERT_TRUE(Finish(*req));
        EXPECT_FALSE(req->Result().success);
        EXPECT_EQ(req->Result().failure, WebFailure::ProtocolError);
        EXPECT_STREQ(Engine::ToString(req->Result().failure), "ProtocolError");
        EXPECT_EQ(req->Result().responseCode, c.status);
        EXPECT_EQ(req->Result().error, c.error);
        EXPECT_EQ(req->Result().body, R"({"message":"no such thing"})");
    }
}

TEST(WebRequest, NothingListeningIsAConnectionErrorWithoutStatus) {
    auto req = WebRequest::Get("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/x");
    req->SetTimeout(5);
    req->Send();
    ASSERT_TRUE(Finish(*req));
    EXPECT_FALSE(req->Result().success);
    EXPECT_EQ(req->Result().failure, WebFailure::ConnectionError);
    EXPECT_STREQ(Engine::ToString(req->Result().failure), "ConnectionError");
    EXPECT_EQ(req->Result().responseCode, 0);
    EXPECT_EQ(req->Result().error, "Cannot connect to destination host");
    EXPECT_EQ(req->Result().body, "");
}

TEST(WebRequest, ServerCertificateThatDoesNotValidateFailsLikeANetworkError) {
    LoopbackServer tls(Tests::LoopbackScheme::Https);
    tls.Answer("POST", "/api/v4/projects/7/issues", {.status = 201, .body = "{}"});
    auto req = WebRequest::Post(tls.BaseUrl() + "/api/v4/projects/7/issues", "{}", "application/json");
    req->SetHeader("PRIVATE-TOKEN", "glpat-never-sent");
    req->SetTimeout(5);
    req->Send();
    ASSERT_TRUE(Finish(*req));
    EXPECT_FALSE(req->Result().success);
    EXPECT_EQ(req->Result().failure, WebFailure::ConnectionError);
    EXPECT_EQ(req->Result().responseCode, 0);
    EXPECT_EQ(req->Result().error, "Server certificate could not be verified");
    EXPECT_EQ(tls.RequestCount(), 0u) << "nothing may be sent over an unverified connection";
}

TEST_F(WebFixture, AnAnswerThatNeverComesEndsByTheTimeOut) {
    server.Answer("POST", "/hang", ScriptedAnswer::Hang());
    auto req = WebRequest::Post(server.BaseUrl() + "/hang", "{}", "application/json");
    req->SetTimeout(1);
    req->Send();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(Finish(*req));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    EXPECT_FALSE(req->Result().success);
    EXPECT_EQ(req->Result().failure, WebFailure::ConnectionError);
    EXPECT_EQ(req->Result().error, "Request timeout");
    EXPECT_EQ(req->Result().responseCode, 0);
    EXPECT_GE(waited, 0.9) << "ended before its time-out";
    EXPECT_EQ(server.RequestCount(), 1u) << "the request reached the server and was left unanswered";
}

TEST_F(WebFixture, MultipartBodyArrivesWithFieldsAndOneFile) {
    const std::string markdown = R"j({"markdown":"![s](/u/s.png)"})j";
    server.Answer("POST", "/api/v4/projects/7/uploads",
                  {.status = 201, .body = markdown, .contentType = "application/json"});
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0x00, 0xff, 0x0d, 0x0a, 0x2d, 0x2d};
    Engine::WebForm form;
    form.AddField("title", "Hello")
        .AddField("note", "two\r\nlines")
        .SetFile("file", "screenshot.png", "image/png", png);

    auto req = WebRequest::Post(server.BaseUrl() + "/api/v4/projects/7/uploads", form);
    req->SetHeader("PRIVATE-TOKEN", "glpat-loopback");
    req->SetTimeout(5);
    req->Send();
    ASSERT_TRUE(Finish(*req));
    EXPECT_TRUE(req->Result().success) << req->Result().error;
    EXPECT_EQ(req->Result().responseCode, 201);
    EXPECT_EQ(req->Result().body, markdown);

    const auto received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    const auto& r = received[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.Header("PRIVATE-TOKEN"), "glpat-loopback") << "a credential may go to loopback over http";
    EXPECT_EQ(r.Header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u) << r.Header("Content-Type");
    ASSERT_EQ(r.fields.size(), 2u);
    EXPECT_EQ(r.Field("title"), "Hello");
    EXPECT_EQ(r.Field("note"), "two\r\nlines");
    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_EQ(r.files[0].fieldName, "file");
    EXPECT_EQ(r.files[0].fileName, "screenshot.png");
    EXPECT_EQ(r.files[0].contentType, "image/png");
    EXPECT_EQ(r.files[0].content, std::string(png.begin(), png.end()));
}

TEST_F(WebFixture, JsonPostArrivesWithItsBodyAndHeaders) {
    server.Answer("POST", "/ors/v2/directions/foot-walking/geojson",
                  {.status = 200, .body = R"({"type":"FeatureCollection"})", .contentType = "application/json"});
    const std::string body = R"({"coordinates":[[8.5,47.3]],"options":{"round_trip":{"length":5433,"points":4}}})";
    auto req = WebRequest::Post(server.BaseUrl() + "/ors/v2/directions/foot-walking/geojson", body, "application/json");
    req->SetHeader("Authorization", "5b3ce3597851110001cf6248");
    req->SetHeader("X-Client", "first");
    req->SetHeader("x-client", "second");  // set twice: the last value is sent, once
    req->SetHeader("X-Forged", "a\r\nX-Injected: yes");
    req->SetTimeout(20);
    req->Send();
    ASSERT_TRUE(Finish(*req));
    EXPECT_TRUE(req->Result().success) << req->Result().error;

    const auto received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    const auto& r = received[0];
    EXPECT_EQ(r.body, body);
    EXPECT_EQ(r.Header("Content-Type"), "application/json");
    EXPECT_EQ(r.Header("Authorization"), "5b3ce3597851110001cf6248");
    EXPECT_EQ(r.Header("X-Client"), "second");
    int clientHeaders = 0;
    for (const auto& [name, value] : r.headers) clientHeaders += (name == "X-Client" || name == "x-client");
    EXPECT_EQ(clientHeaders, 1);
    EXPECT_FALSE(r.HasHeader("X-Forged"));
    EXPECT_FALSE(r.HasHeader("X-Injected")) << "a line break in a header value must not forge a header";
    EXPECT_FALSE(r.HasHeader("Expect"));
}

TEST(WebRequest, CredentialIsNeverSentOverPlainHttpToARemoteHost) {
    struct Case {
        const char* name;
        std::string url;
        const char* header;  // nullptr: none
        Engine::HeaderKind kind;
        const char* markedQueryKey;  // nullptr: none
    };
    using Engine::HeaderKind;
    const std::vector<Case> cases{
        {"Authorization header", "http://example.invalid/route", "Authorization", HeaderKind::Plain, nullptr},
        {"PRIVATE-TOKEN header", "http://example.invalid/uploads", "private-token", HeaderKind::Plain, nullptr},
        {"header marked as credential", "http://example.invalid/x", "X-Signature", HeaderKind::Credential, nullptr},
        {"access_token query key", "http://example.invalid/m?geometries=geojson&access_token=pk.abc", nullptr,
         HeaderKind::Plain, nullptr},
        {"api_key query key", "http://example.invalid/m?API_KEY=abc", nullptr, HeaderKind::Plain, nullptr},
        {"percent-encoded key", "http://example.invalid/m?access%5Ftoken=abc", nullptr, HeaderKind::Plain, nullptr},
        {"query key marked by the caller", "http://example.invalid/m?sig=abc", nullptr, HeaderKind::Plain, "sig"},
        {"user information", "http://user:pass@example.invalid/", nullptr, HeaderKind::Plain, nullptr},
        {"loopback as user information", "http://127.0.0.1@example.invalid/", "Authorization", HeaderKind::Plain,
         nullptr},
        {"loopback as host prefix", "http://127.0.0.1.example.invalid/", "Authorization", HeaderKind::Plain, nullptr},
        {"localhost as host prefix", "http://localhost.example.invalid/", "Authorization", HeaderKind::Plain, nullptr},
        {"loopback in the fragment", "http://example.invalid#@127.0.0.1/", "Authorization", HeaderKind::Plain, nullptr},
        {"upper-case scheme", "HTTP://example.invalid/", "Authorization", HeaderKind::Plain, nullptr},
        {"not a dotted quad", "http://127.0.0.1.1/", "Authorization", HeaderKind::Plain, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture logs;
        auto req = WebRequest::Get(c.url);
        if (c.header != nullptr) req->SetHeader(c.header, "secret-value", c.kind);
        if (c.markedQueryKey != nullptr) req->MarkCredentialQueryKey(c.markedQueryKey);
        req->SetTimeout(5);
        req->Send();
        EXPECT_EQ(Engine::WebClient::Current().ActiveCount(), 0u) << "no transfer may start";
        EXPECT_FALSE(req->IsDone()) << "a refusal ends in the next poll, like every request";
        Engine::WebClient::PollNow();
        ASSERT_TRUE(req->IsDone());
        EXPECT_FALSE(req->Result().success);
        EXPECT_EQ(req->Result().failure, WebFailure::ConnectionError);
        EXPECT_EQ(req->Result().responseCode, 0);
        EXPECT_EQ(req->Result().error, "Refused to send a credential without https to a host that is not loopback");
        EXPECT_TRUE(logs.Contains("[WebRequest] Refused to send a credential")) << logs.Joined();
    }
}

TEST_F(WebFixture, CredentialMayGoOverPlainHttpToLoopbackHosts) {
    server.Answer("GET", "/ok", {.status = 200, .body = "fine"});
    const std::string port = std::to_string(server.Port());
    for (const std::string& url : {"http://127.0.0.1:" + port + "/ok?access_token=abc",
                                   "http://localhost:" + port + "/ok", "http://LOCALHOST:" + port + "/ok"}) {
        SCOPED_TRACE(url);
        auto req = WebRequest::Get(url);
        req->SetHeader("Authorization", "k");
        req->SetTimeout(5);
        req->Send();
        ASSERT_TRUE(Finish(*req));
        // localhost may resolve to ::1 first, where nothing listens; curl then tries 127.0.0.1.
        EXPECT_TRUE(req->Result().success) << req->Result().error;
    }
    EXPECT_EQ(server.RequestCount(), 3u);
}

TEST(WebRequest, UnusableUrlsFailInTheNextPollWithoutAnyTransfer) {
    struct Case {
        const char* url;
        const char* error;
    };
    for (const Case& c :
         {Case{"", "Malformed URL"}, Case{"no scheme here", "Malformed URL"}, Case{"http://", "Malformed URL"},
          Case{"http://exa mple.invalid/", "Malformed URL"}, Case{"ftp://127.0.0.1/file", "Unsupported protocol"},
          Case{"file:///etc/passwd", "Malformed URL"}}) {
        SCOPED_TRACE(c.url);
        auto req = WebRequest::Get(c.url);
        req->SetTimeout(5);
        req->Send();
        EXPECT_EQ(Engine::WebClient::Current().ActiveCount(), 0u);
        Engine::WebClient::PollNow();
        ASSERT_TRUE(req->IsDone());
        EXPECT_EQ(req->Result().failure, WebFailure::ConnectionError);
        EXPECT_EQ(req->Result().error, c.error);
    }
}

TEST(WebRequest, TimeOutThatIsNotPositiveKeepsTheDefault) {
    for (double bad : {0.0, -3.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        Engine::LogCapture logs;
        auto req = WebRequest::Get("http://127.0.0.1/");
        req->SetTimeout(bad);
        EXPECT_EQ(req->Timeout(), WebRequest::DefaultTimeoutSeconds);
        EXPECT_EQ(logs.Count(Engine::LogType::Warning), 1);
    }
}

// A component whose routine sends one request and waits for it, as the game's services do.
struct Fetcher : Engine::Component {
    std::string url;
    double timeout = 5;
    bool finished = false;
    bool* frameDestroyed = nullptr;  // set when the routine's frame (and its request) is gone
    int resumedFrame = -1;
    Engine::WebResult result;

    struct FrameSentinel {
        bool* flag;
        ~FrameSentinel() {
            if (flag != nullptr) *flag = true;
        }
    };

    Engine::Routine Fetch() {
        FrameSentinel sentinel{frameDestroyed};
        auto req = WebRequest::Get(url);
        req->SetTimeout(timeout);
        co_await req->Send();
        resumedFrame = Engine::Time::frameCount();
        result = req->Result();
        finished = true;
    }
};

// Steps frames with a short real sleep, as a desktop frame would take; returns the frames run.
int StepUntil(Engine::HeadlessRunner& runner, const std::function<bool()>& done, int maxFrames) {
    int frames = 0;
    while (!done() && frames < maxFrames) {
        runner.Step();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
}

TEST_F(WebFixture, FramesKeepAdvancingWhileASlowAnswerIsPending) {
    server.Answer("GET", "/slow", {.status = 200, .body = "late but fine", .delaySeconds = 1.5});
    Engine::HeadlessRunner runner;
    auto& fetcher = Engine::GameObject::Create("fetcher").AddComponent<Fetcher>();
    fetcher.url = server.BaseUrl() + "/slow";
    fetcher.StartRoutine(fetcher.Fetch());

    const int frames = StepUntil(
        runner, [&] { return fetcher.finished; }, 20000);
    ASSERT_TRUE(fetcher.finished);
    EXPECT_TRUE(fetcher.result.success) << fetcher.result.error;
    EXPECT_EQ(fetcher.result.body, "late but fine");
    // Each frame sleeps 1 ms; a poll that waited on the network would leave only a few frames.
    EXPECT_GT(frames, 200) << "the frame loop waited for the network";
    EXPECT_EQ(fetcher.resumedFrame, Engine::Time::frameCount()) << "resumes in the frame its transfer ended";
}

TEST_F(WebFixture, StoppingTheRoutineAbandonsItsRequestInFlight) {
    server.Answer("GET", "/hang", ScriptedAnswer::Hang());
    Engine::HeadlessRunner runner;
    auto& object = Engine::GameObject::Create("fetcher");
    auto& fetcher = object.AddComponent<Fetcher>();
    fetcher.url = server.BaseUrl() + "/hang";
    fetcher.timeout = 30;
    bool frameDestroyed = false;
    fetcher.frameDestroyed = &frameDestroyed;
    fetcher.StartRoutine(fetcher.Fetch());
    ASSERT_EQ(Engine::WebClient::Current().ActiveCount(), 1u);

    StepUntil(
        runner, [&] { return server.RequestCount() == 1; }, 5000);
    ASSERT_EQ(server.RequestCount(), 1u) << "the request should be on the wire before it is abandoned";
    Engine::GameObject* alive = &object;
    Engine::Destroy(alive);
    runner.Step();
    EXPECT_TRUE(frameDestroyed);
    EXPECT_EQ(Engine::WebClient::Current().ActiveCount(), 0u);
    for (int i = 0; i < 20; ++i) runner.Step();  // nothing of the abandoned transfer runs any more
}

TEST_F(WebFixture, DestroyingARequestInFlightAbandonsItCleanly) {
    server.Answer("GET", "/slow", {.status = 200, .body = "x", .delaySeconds = 0.5});
    auto abandoned = WebRequest::Get(server.BaseUrl() + "/slow");
    abandoned->SetTimeout(5);
    abandoned->Send();
    auto kept = WebRequest::Get(server.BaseUrl() + "/slow");
    kept->SetTimeout(5);
    kept->Send();
    ASSERT_TRUE(LoopbackServer::PollUntil([&] { return server.RequestCount() == 2; }));
    EXPECT_EQ(Engine::WebClient::Current().ActiveCount(), 2u);

    abandoned.reset();
    EXPECT_EQ(Engine::WebClient::Current().ActiveCount(), 1u);
    ASSERT_TRUE(Finish(*kept));
    EXPECT_TRUE(kept->Result().success) << "the other transfer is untouched";

    // Destroyed before its refusal was delivered, and before it was ever sent.
    auto refused = WebRequest::Get("http://example.invalid/?access_token=abc");
    refused->Send();
    refused.reset();
    auto unsent = WebRequest::Get(server.BaseUrl() + "/slow");
    unsent.reset();
    Engine::WebClient::PollNow();
    EXPECT_EQ(Engine::WebClient::Current().ActiveCount(), 0u);
}

TEST_F(WebFixture, NoCredentialInAnyErrorTextOrLogLine) {
    const std::string token = "tok-SECRET-4711";
    server.Answer("GET", "/hang", ScriptedAnswer::Hang());
    server.Answer("GET", "/denied", {.status = 401, .body = "bad token"});
    const std::string refusedPort = std::to_string(LoopbackServer::UnusedPort());

    Engine::LogCapture logs;
    std::vector<std::unique_ptr<WebRequest>> requests;
    auto add = [&](std::string url, bool header) {
        auto req = WebRequest::Get(std::move(url));
        if (header) req->SetHeader("Authorization", "Bearer " + token);
        req->SetTimeout(1);
        req->Send();
        requests.push_back(std::move(req));
    };
    add("http://example.invalid/m?access_token=" + token, false);               // refused: plain http
    add("http://example.invalid/m", true);                                      // refused: plain http
    add("http://127.0.0.1:" + refusedPort + "/m?access_token=" + token, true);  // connection refused
    add(server.BaseUrl() + "/hang?access_token=" + token, true);                // time-out
    add(server.BaseUrl() + "/denied?api_key=" + token, true);                   // protocol error

    ASSERT_TRUE(LoopbackServer::PollUntil([&] {
        for (const auto& r : requests)
            if (!r->IsDone()) return false;
        return true;
    }));
    for (const auto& r : requests) {
        EXPECT_FALSE(r->Result().success);
        EXPECT_FALSE(r->Result().error.empty());
        EXPECT_EQ(r->Result().error.find(token), std::string::npos) << r->Result().error;
        EXPECT_EQ(r->Result().error.find("example.invalid"), std::string::npos) << r->Result().error;
        EXPECT_EQ(r->Result().error.find("127.0.0.1"), std::string::npos) << r->Result().error;
    }
    EXPECT_GE(logs.Lines().size(), 2u);
    EXPECT_FALSE(logs.Contains(token)) << logs.Joined();
    EXPECT_FALSE(logs.Contains("example.invalid")) << logs.Joined();
}

}  // namespace
