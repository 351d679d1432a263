#pragma once
// LoopbackServer: a real HTTP server on 127.0.0.1 and a free port, running in a background
// thread for the length of a test, so that web calls are tested over real HTTP.
//
//   Tests::LoopbackServer server;
//   server.Answer("POST", "/api/v4/projects/7/issues", {.status = 201, .body = R"({"iid":1})",
//                                                       .contentType = "application/json"});
//   auto req = Engine::WebRequest::Post(server.BaseUrl() + "/api/v4/projects/7/issues", "{}",
//                                       "application/json");
//   req->Send();
//   ASSERT_TRUE(Tests::LoopbackServer::PollUntil([&] { return req->IsDone(); }));
//   EXPECT_EQ(server.Requests().at(0).Header("Content-Type"), "application/json");
//
// - Answers are scripted per method and path (the path without its query string). A path
//   without a script gets the default answer (404, "no answer scripted"), changeable.
// - An answer may wait before it is sent (`delaySeconds`); `Hang()` is an answer that does not
//   come within any test's time-out. Waits end early when the server stops, so the destructor
//   never waits for them.
// - Every request is recorded when it arrives, before any delay: method, path, raw query,
//   headers, body, and for multipart bodies its text fields and files.
// - `LoopbackScheme::Https` serves TLS with a self-signed certificate that no client trusts: a
//   client that verifies certificates (as ours always does) must fail to connect to it.
// - The destructor stops the server and joins its thread.
// Handlers run on the server's threads; the recording and the scripts are guarded, so tests
// may read and script from the main thread at any time.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace Tests {

struct ScriptedAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    double delaySeconds = 0.0;                                 // waited before answering
    std::vector<std::pair<std::string, std::string>> headers;  // extra answer headers

    static ScriptedAnswer Hang() { return ScriptedAnswer{.status = 200, .delaySeconds = 3600.0}; }
};

struct ReceivedFile {
    std::string fieldName;
    std::string fileName;
    std::string contentType;
    std::string content;  // the bytes
};

struct ReceivedRequest {
    std::string method;
    std::string path;   // without the query string
    std::string query;  // the raw text after '?', empty when none
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // raw body; empty for a multipart body (see fields and files)
    std::vector<std::pair<std::string, std::string>> fields;  // multipart text fields, in order
    std::vector<ReceivedFile> files;                          // multipart parts with a file name

    std::string Header(std::string_view name) const;  // case-insensitive; empty when absent
    bool HasHeader(std::string_view name) const;
    std::string Field(std::string_view name) const;  // a multipart text field; empty when absent
};

enum class LoopbackScheme { Http, Https };

class LoopbackServer {
public:
    using Handler = std::function<ScriptedAnswer(const ReceivedRequest&)>;  // runs on a server thread

    explicit LoopbackServer(LoopbackScheme scheme = LoopbackScheme::Http);  // listening when it returns
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return _port; }
    std::string BaseUrl() const;  // "http://127.0.0.1:<port>" (or https), no trailing slash

    void Answer(const std::string& method, const std::string& path, ScriptedAnswer answer);
    void Answer(const std::string& method, const std::string& path, Handler handler);  // computed answers
    void SetDefaultAnswer(ScriptedAnswer answer);

    std::vector<ReceivedRequest> Requests() const;  // a copy, in arrival order
    size_t RequestCount() const;

    // Runs the engine's poll phase (web transfers) until done() holds, sleeping briefly between
    // polls; false when it still does not hold after maxPolls polls (about 2 ms each).
    static bool PollUntil(const std::function<bool()>& done, int maxPolls = 5000);
    // A loopback port with nothing listening on it (for a refused connection).
    static int UnusedPort();

private:
    void Handle(const ReceivedRequest& request, ScriptedAnswer& answer);

    LoopbackScheme _scheme;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;

    mutable std::mutex _mutex;
    std::condition_variable _stopping;
    bool _stopped = false;
    std::map<std::pair<std::string, std::string>, Handler> _scripts;
    ScriptedAnswer _defaultAnswer{.status = 404, .body = "no answer scripted"};
    std::vector<ReceivedRequest> _requests;
};

}  // namespace Tests
