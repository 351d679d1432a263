#include "Tests/Support/LoopbackServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "Engine/Core/FrameHooks.h"

namespace Tests {

namespace {

// A throwaway self-signed certificate for 127.0.0.1 and localhost, made in memory for each
// https server and trusted by nothing: an https client that verifies certificates must refuse
// it. Nothing of it is ever written to disk or kept in the repository.
struct TestCertificate {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;

    TestCertificate() {
        key = EVP_EC_gen("P-256");
        certificate = X509_new();
        if (!key || !certificate) return;
        // The field is zero-based, so 2 means X.509 version 3, the version that allows the
        // extension added below.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Backdated by a minute, so the certificate is already valid when the first client
        // connects; it ends a day from now.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 60L * 60 * 24);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer and subject are the same name, which with the signature by its own key makes it
        // self-signed.
        X509_set_issuer_name(certificate, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        if (X509_EXTENSION* names =
                X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost")) {
            X509_add_ext(certificate, names, -1);
            X509_EXTENSION_free(names);
        }
        // Signing comes last because the signature covers the fields set above. On failure the
        // certificate becomes null, which is what the server's constructor tests for.
        if (X509_sign(certificate, key, EVP_sha256()) == 0) {
            X509_free(certificate);
            certificate = nullptr;
        }
    }
    ~TestCertificate() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
    // A copy would free the same OpenSSL objects twice.
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower needs a value in the unsigned char range; a negative char would be
               // undefined behaviour.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

ReceivedRequest Record(const httplib::Request& req) {
    ReceivedRequest received;
    received.method = req.method;
    received.path = req.path;
    // Taken from the raw target, so it stays as sent: /a?x=1%202 gives x=1%202, and a target
    // without a question mark leaves it empty.
    if (const size_t q = req.target.find('?'); q != std::string::npos) received.query = req.target.substr(q + 1);
    for (const auto& [name, value] : req.headers) received.headers.emplace_back(name, value);
    received.body = req.body;
    for (const auto& [name, part] : req.files) {
        // A multipart part without a file name is a plain form field.
        if (part.filename.empty())
            received.fields.emplace_back(part.name, part.content);
        else
            received.files.push_back(ReceivedFile{part.name, part.filename, part.content_type, part.content});
    }
    return received;
}

}  // namespace

std::string ReceivedRequest::Header(std::string_view name) const {
    // The first match wins. A missing header and an empty one both give an empty string; HasHeader
    // tells them apart.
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
        const TestCertificate pair;  // the server takes its own references
        if (!pair.key || !pair.certificate) throw std::runtime_error("LoopbackServer: cannot make a test certificate");
        auto server = std::make_unique<httplib::SSLServer>(pair.certificate, pair.key);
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

    // Binding before the thread starts makes the port known here, so BaseUrl is ready once the
    // constructor returns.
    _port = _server->bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("LoopbackServer: cannot bind a loopback port");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // NOTE: stop() before the accept loop runs would be lost and the join would hang.
    while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    {
        // The flag is set under the lock so that a delayed answer cannot check it and then miss
        // the wake-up. Waking those answers before stop lets the join finish without waiting out
        // their delays.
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
    // A second script for the same method and path replaces the first.
    _scripts[{method, path}] = std::move(handler);
}

void LoopbackServer::SetDefaultAnswer(ScriptedAnswer answer) {
    std::lock_guard lock(_mutex);
    _defaultAnswer = std::move(answer);
}

std::vector<ReceivedRequest> LoopbackServer::Requests() const {
    // Returns a copy, as server threads may append while the caller reads.
    std::lock_guard lock(_mutex);
    return _requests;
}

size_t LoopbackServer::RequestCount() const {
    std::lock_guard lock(_mutex);
    return _requests.size();
}

void LoopbackServer::Handle(const ReceivedRequest& request, ScriptedAnswer& answer) {
    // Copied out under the lock, so the script can be replaced while this copy runs.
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
        // Releases the mutex while waiting, so other requests and the test go on. The predicate
        // ignores spurious wake-ups and ends the delay early on shutdown.
        _stopping.wait_for(lock, std::chrono::duration<double>(answer.delaySeconds), [this] { return _stopped; });
    }
}

bool LoopbackServer::PollUntil(const std::function<bool()>& done, int maxPolls) {
    // The condition is checked before each poll and once after the last, so with maxPolls 0 it is
    // still tested once. 100 polls sleep for at least 200 ms.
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
    // getsockname reads back the port the system chose, in network byte order. If either call
    // fails, port stays 0, and the socket is still closed before the throw.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    if (port == 0) throw std::runtime_error("LoopbackServer: no free port");
    return port;
}

}  // namespace Tests
