#pragma once
// WebRequest: one HTTP(S) GET or POST and its result, transferred in the background and
// advanced by the frame's poll phase; the frame loop never waits for the network.
//
//   Engine::Routine SendReport() {
//       auto req = Engine::WebRequest::Post(url, json, "application/json");
//       req->SetHeader("PRIVATE-TOKEN", token);  // a well-known credential header
//       req->SetTimeout(15);
//       co_await req->Send();                    // resumes on the first frame after it ended
//       if (!req->Result().success) Engine::Log::Warning("[Reporter] " + req->Result().error);
//   }                                            // req released here, or when the routine stops
//
// Ownership: factories hand out a std::unique_ptr. Destroying a request that is still in flight
// abandons it: the transfer is removed from the client and nothing of it is touched again.
// A routine's locals die with the routine, so stopping a routine abandons its requests.
// Without routines, keep the pointer in the component and check IsDone() in Update.
//
// Completion: a request always ends in a later poll phase, never inside Send(), also when it is
// refused before anything is sent. IsDone() then stays true and Result() is final.
//
// Credentials: a request that carries one (a header marked HeaderKind::Credential or a well-known
// one such as Authorization or PRIVATE-TOKEN, a marked or well-known query key such as
// access_token, a secret marked as in the URL, or user information in the URL) is sent only over https or to a loopback
// host (127.0.0.0/8, ::1, localhost). Otherwise it fails without sending anything. Error texts are the client's own
// short texts: they never contain the URL or a credential.
//
// TLS certificates are always verified. Every request has a time-out for the whole transfer
// (15 s unless set). Redirects are followed only by requests that carry no credential.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class WebClient;

enum class WebMethod { Get, Post };
const char* ToString(WebMethod method);  // "GET", "POST"

enum class HeaderKind {
    Plain,
    Credential,  // the value is a secret: the request is refused over plain http to a remote host
};

// Why a request failed; the names print as the game's log texts expect.
enum class WebFailure {
    None,
    ConnectionError,      // no complete answer: refused, unresolved, time-out, TLS failure, refused credential
    ProtocolError,        // an answer arrived with a status outside 2xx
    DataProcessingError,  // the answer could not be taken in (too large, undecodable encoding)
};
const char* ToString(WebFailure failure);  // "None", "ConnectionError", "ProtocolError", "DataProcessingError"

struct WebResult {
    bool success = false;                   // an answer with a 2xx status arrived whole
    WebFailure failure = WebFailure::None;  // None exactly when success
    long responseCode = 0;                  // HTTP status; 0 when no answer arrived
    std::string error;                      // short text for a log line; empty on success
    std::string body;                       // the answer's bytes, also on failure (a 404 page)

    std::span<const std::uint8_t> Bytes() const {  // the body as bytes (an image), no copy
        return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
    }
    std::vector<std::uint8_t> ByteVector() const {  // the body as a byte vector (a copy)
        const auto bytes = Bytes();
        return {bytes.begin(), bytes.end()};
    }
};

struct WebHeader {
    std::string name;
    std::string value;
    HeaderKind kind = HeaderKind::Plain;
};

// A multipart/form-data body: text fields and at most one file part.
struct WebForm {
    struct File {
        std::string fieldName;    // the part's name ("file")
        std::string fileName;     // "screenshot.png"
        std::string contentType;  // "image/png"
        std::vector<std::uint8_t> bytes;
    };

    std::vector<std::pair<std::string, std::string>> fields;  // name, value; sent in this order
    std::optional<File> file;                                 // sent after the fields

    WebForm& AddField(std::string name, std::string value);
    WebForm& SetFile(std::string fieldName, std::string fileName, std::string contentType,
                     std::vector<std::uint8_t> bytes);
};

class WebRequest {
public:
    static constexpr double DefaultTimeoutSeconds = 15.0;
    static constexpr std::size_t MaxResponseBytes = 64u << 20;  // a larger answer is a DataProcessingError

    static std::unique_ptr<WebRequest> Get(std::string url);
    // A raw body sent as is, with the given Content-Type (for example "application/json").
    static std::unique_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType);
    // A multipart/form-data body; the Content-Type with its boundary is set by the client.
    static std::unique_ptr<WebRequest> Post(std::string url, WebForm form);

    ~WebRequest();  // abandons a transfer still in flight
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Before Send only. A header set twice keeps the last value. A name or value with a line
    // break or a control character is dropped with a warning (it could forge further headers).
    // Content-Type of a raw or multipart body comes from the body and is not set here.
    void SetHeader(std::string name, std::string value, HeaderKind kind = HeaderKind::Plain);
    // Marks a query key whose value is a secret (access_token, api_key and key are marked already).
    void MarkCredentialQueryKey(std::string key);
    // Marks a secret that the URL carries somewhere the client cannot tell (a path segment): the
    // request then carries a credential, and the secret, as it is and percent-encoded, is masked
    // out of its error text. An empty value marks nothing.
    void MarkCredential(std::string secret);
    // The whole transfer, connecting included, must end within this many seconds. A value that
    // is not positive and finite keeps the default, with a warning.
    void SetTimeout(double seconds);

    // Starts the transfer (once; a second call is ignored with a warning). Returns *this so that
    // a routine can write `co_await req->Send();`.
    WebRequest& Send();
    bool IsSent() const { return _state != State::Unsent; }
    bool IsDone() const { return _state == State::Done; }  // awaitable; never true before Send()
    const WebResult& Result() const { return _result; }    // final once IsDone()

    WebMethod Method() const { return _method; }
    const std::string& Url() const { return _url; }  // never put it in a log line: it may carry a key
    const std::vector<WebHeader>& Headers() const { return _headers; }
    const std::string& Body() const { return _body; }
    const std::string& BodyContentType() const { return _contentType; }
    const std::optional<WebForm>& Form() const { return _form; }
    double Timeout() const { return _timeoutSeconds; }
    bool CarriesCredential() const;  // any credential header, query key or user information
    bool IsLoopback() const;         // the URL's host is 127.0.0.0/8, ::1 or localhost
    bool IsHttps() const;

    // The URL's host as this client reads it (lower case, IPv6 without brackets); empty when
    // the URL is malformed. Backends compare it with their own parse before sending a credential.
    std::string Host() const;
    static bool IsLoopbackHost(std::string_view host);

    // A text as a query value carries it: every byte outside A-Z a-z 0-9 - . _ ~ as %XX.
    static std::string PercentEncoded(std::string_view text);

private:
    friend class WebClient;
    enum class State { Unsent, InFlight, Done };

    WebRequest(WebMethod method, std::string url);
    void Finish(WebResult result);  // by the client only
    bool IsCredentialQueryKey(const std::string& key) const;
    std::vector<std::string> SecretValues() const;  // the URL and every credential value

    WebMethod _method;
    std::string _url;
    std::vector<WebHeader> _headers;
    std::vector<std::string> _credentialQueryKeys;
    std::vector<std::string> _credentials;  // secrets marked by MarkCredential
    std::string _body;
    std::string _contentType;
    std::optional<WebForm> _form;
    double _timeoutSeconds = DefaultTimeoutSeconds;
    State _state = State::Unsent;
    WebClient* _client = nullptr;  // the client that holds the transfer while in flight
    WebResult _result;
};

}  // namespace Engine
