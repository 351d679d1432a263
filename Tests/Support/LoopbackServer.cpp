#include "Tests/Support/LoopbackServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "Engine/FrameHooks.h"

namespace Tests {

namespace {

// A throwaway self-signed certificate for 127.0.0.1 and localhost, made for these tests only and
// trusted by nothing: an https client that verifies certificates must refuse it.
constexpr const char* kTestCertificate = R"pem(-----BEGIN CERTIFICATE-----
MIIBmzCCAUGgAwIBAgIUArNmzMWb528dK6ZOZ4vf9pcnV/owCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIyNjA1NTY1M1oYDzIxMjYxMjAy
MDU1NjUzWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAATwmoY/eErlTQ/P+eBRLmAkD8W/qwUlAwtYHxZT7zYPdq3q44OUe1je
shLCkJG2apvvKyuAbCj/BeefgHd/rusdo28wbTAdBgNVHQ4EFgQUyH86ojfvz64o
joshvw65qBLCun8wHwYDVR0jBBgwFoAUyH86ojfvz64ojoshvw65qBLCun8wDwYD
VR0TAQH/BAUwAwEB/zAaBgNVHREEEzARhwR/AAABgglsb2NhbGhvc3QwCgYIKoZI
zj0EAwIDSAAwRQIhAIMn8R3P5b3fundaKadvfPiajg0O06lp/FxD0wm4gpDzAiAz
yRzLhYv/aOMRnff+LelI4NTQtVT4qtpjuol/G9aV9Q==
-----END CERTIFICATE-----
)pem";
constexpr const char* kTestPrivateKey = R"pem(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgS7WRtHTJJY6ieCWm
GRJV0ZzL5I52sYR8DJ2c3uzgOyShRANCAATwmoY/eErlTQ/P+eBRLmAkD8W/qwUl
AwtYHxZT7zYPdq3q44OUe1jeshLCkJG2apvvKyuAbCj/BeefgHd/rusd
-----END PRIVATE KEY-----
)pem";

// httplib reads the certificate from files; each server writes its own pair.
std::string WriteTemporary(const char* suffix, const char* text) {
    std::string path = (std::filesystem::temp_directory_path() / ("orvanta-loopback-XXXXXX" + std::string(suffix)));
    const int fd = ::mkstemps(path.data(), static_cast<int>(std::strlen(suffix)));
    if (fd < 0) throw std::runtime_error("LoopbackServer: cannot write the test certificate");
    const size_t length = std::strlen(text);
    const bool written = ::write(fd, text, length) == static_cast<ssize_t>(length);
    ::close(fd);
    if (!written) throw std::runtime_error("LoopbackServer: cannot write the test certificate");
    return path;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

ReceivedRequest Record(const httplib::Request& req) {
    ReceivedRequest received;
    received.method = req.method;
    received.path = req.path;
    if (const size_t q = req.target.find('?'); q != std::string::npos) received.query = req.target.substr(q + 1);
    for (const auto& [name, value] : req.headers) received.headers.emplace_back(name, value);
    received.body = req.body;
    for (const auto& [name, part] : req.files) {
        if (part.filename.empty())
            received.fields.emplace_back(part.name, part.content);
        else
            received.files.push_back(ReceivedFile{part.name, part.filename, part.content_type, part.content});
    }
    return received;
}

}  // namespace

std::string ReceivedRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (EqualsIgnoreCase(key, name)) return value;
    return {};
}

bool ReceivedRequest::HasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return EqualsIgnoreCase(h.first, name); });
}

std::string ReceivedRequest::Field(std::string_view name) const {
    for (const auto& [key, value] : fields)
        if (key == name) return value;
    return {};
}

LoopbackServer::LoopbackServer(LoopbackScheme scheme) : _scheme(scheme) {
    if (scheme == LoopbackScheme::Https) {
        const std::string cert = WriteTemporary(".crt", kTestCertificate);
        const std::string key = WriteTemporary(".key", kTestPrivateKey);
        auto server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
        std::remove(cert.c_str());
        std::remove(key.c_str());
        if (!server->is_valid()) throw std::runtime_error("LoopbackServer: the test certificate does not load");
        _server = std::move(server);
    } else {
        _server = std::make_unique<httplib::Server>();
    }
    // One request per connection: a kept-alive connection would hold a server thread until its
    // idle time-out and make stopping slow.
    _server->set_keep_alive_max_count(1);
    _server->set_read_timeout(2, 0);
    _server->set_write_timeout(2, 0);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        ScriptedAnswer answer;
        Handle(Record(req), answer);
        res.status = answer.status;
        for (const auto& [name, value] : answer.headers) res.set_header(name, value);
        res.set_content(answer.body, answer.contentType);
    };
    _server->Get(".*", handler);
    _server->Post(".*", handler);
    _server->Put(".*", handler);
    _server->Delete(".*", handler);
    _server->Patch(".*", handler);

    _port = _server->bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("LoopbackServer: cannot bind a loopback port");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // NOTE: stop() before the accept loop runs would be lost and the join would hang.
    while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(_mutex);
        _stopped = true;
    }
    _stopping.notify_all();
    _server->stop();
    if (_thread.joinable()) _thread.join();
}

std::string LoopbackServer::BaseUrl() const {
    return (_scheme == LoopbackScheme::Https ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(_port);
}

void LoopbackServer::Answer(const std::string& method, const std::string& path, ScriptedAnswer answer) {
    Answer(method, path, [answer = std::move(answer)](const ReceivedRequest&) { return answer; });
}

void LoopbackServer::Answer(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(_mutex);
    _scripts[{method, path}] = std::move(handler);
}

void LoopbackServer::SetDefaultAnswer(ScriptedAnswer answer) {
    std::lock_guard lock(_mutex);
    _defaultAnswer = std::move(answer);
}

std::vector<ReceivedRequest> LoopbackServer::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

size_t LoopbackServer::RequestCount() const {
    std::lock_guard lock(_mutex);
    return _requests.size();
}

void LoopbackServer::Handle(const ReceivedRequest& request, ScriptedAnswer& answer) {
    Handler handler;
    {
        std::lock_guard lock(_mutex);
        _requests.push_back(request);
        const auto script = _scripts.find({request.method, request.path});
        if (script != _scripts.end())
            handler = script->second;
        else
            answer = _defaultAnswer;
    }
    if (handler) answer = handler(request);  // outside the lock: a handler may read the record
    if (answer.delaySeconds > 0.0) {
        std::unique_lock lock(_mutex);
        _stopping.wait_for(lock, std::chrono::duration<double>(answer.delaySeconds), [this] { return _stopped; });
    }
}

bool LoopbackServer::PollUntil(const std::function<bool()>& done, int maxPolls) {
    for (int i = 0; i < maxPolls; ++i) {
        if (done()) return true;
        Engine::FrameHooks::Run(Engine::FramePhase::Poll);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

int LoopbackServer::UnusedPort() {
    // Bind to port 0 so the system picks a free port, then close it: nothing listens there.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("LoopbackServer: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    if (port == 0) throw std::runtime_error("LoopbackServer: no free port");
    return port;
}

}  // namespace Tests
