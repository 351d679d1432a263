/*
 * Builds an HTTP request, decides whether it may be sent, and stores its outcome. Factories create
 * the object and setters fill it; Send then parses the URL and hands the request either to the
 * client to transfer or to its list of refusals for the next poll. Both ways are meant to end in
 * Finish, which masks secrets in the error text before the result becomes visible. The helpers at
 * the top supply one strict reading of the URL, which the credential checks, the loopback test and
 * the masking share, so they agree on host and query. State moves from Unsent to InFlight to Done
 * and never back.
 */
#include "Engine/Web/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Text/SecretMask.h"
#include "Engine/Web/WebClient.h"

namespace Engine {

namespace {

// The cast to unsigned char matters here and in the helpers below: the character functions of the
// C library are undefined for negative values, which a plain char holds for bytes from 0x80 up
// where char is signed.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal takes no end for b and would
    // read past it if b were shorter.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Header names whose values are secrets whatever the caller says.
constexpr std::string_view CredentialHeaders[] = {"Authorization", "Proxy-Authorization", "PRIVATE-TOKEN", "X-Api-Key",
                                                  "Cookie"};
// Query keys whose values are secrets whatever the caller says.
constexpr std::string_view CredentialQueryKeys[] = {"access_token", "api_key", "apikey", "key", "token"};

// The caller's mark can only add to the built-in names: an Authorization header set as Plain still
// counts as a credential.
bool IsCredentialHeader(const WebHeader& header) {
    if (header.kind == HeaderKind::Credential) return true;
    return std::any_of(std::begin(CredentialHeaders), std::end(CredentialHeaders),
                       [&](std::string_view name) { return EqualsIgnoreCase(name, header.name); });
}

// Accepts the characters HTTP allows in a header name. A colon, a space or a line break fails, so
// a name cannot end early and start a value or another header.
bool IsHeaderToken(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    });
}

// Tab is the one control character let through. An empty value passes, and so do bytes from 0x80
// up, so UTF-8 text is not rejected.
bool IsHeaderValue(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7f;
    });
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one query part, with '+' read as a space. "%4A" gives 4 * 16 + 10 = 74, the letter J. An
// escape that is cut short or not hexadecimal, such as "%2" or "%zz", is kept as it stands instead
// of failing.
std::string PercentDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i] == '+' ? ' ' : text[i]);
    }
    return out;
}

// The parts of a URL this client decides on. Deliberately strict: anything unusual in the
// authority makes the URL malformed, so that no other parser can read a different host from it.
struct UrlParts {
    bool valid = false;
    std::string scheme;  // lower case
    std::string host;    // lower case, IPv6 without brackets
    bool hasUserInfo = false;
    // A view into the text given to ParseUrl, so it may be used only while that string lives and
    // is unchanged; callers here pass _url.
    std::string_view query;  // after '?', before '#'
};

UrlParts ParseUrl(std::string_view url) {
    UrlParts parts;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Spaces, control characters and backslashes are rejected before any splitting, because
        // URL parsers differ in how they treat them and could end the host at another place.
        if (u <= 0x20 || u == 0x7f || c == '\\') return parts;
    }
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0) return parts;
    parts.scheme = Lower(url.substr(0, schemeEnd));
    std::string_view rest = url.substr(schemeEnd + 3);
    // find_first_of returns npos when nothing follows the authority; the minimum turns that into
    // the full length, which leaves an empty tail. The same clamp is used for the query below.
    const size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view tail = rest.substr(authorityEnd);
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
        parts.hasUserInfo = true;
        authority = authority.substr(at + 1);
    }
    std::string_view host;
    std::string_view port;
    // An IPv6 address holds colons itself, so its brackets must be handled before a colon can be
    // taken as the start of a port.
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return parts;
        host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return parts;
            port = after.substr(1);
        }
        const bool hexOrColon = std::all_of(host.begin(), host.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
        });
        if (!hexOrColon) return parts;
    } else {
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
        const bool hostChars = std::all_of(host.begin(), host.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
        });
        if (!hostChars) return parts;
    }
    // A missing or empty port is accepted. Five digits are enough for the highest port, 65535.
    if (host.empty() || port.size() > 5) return parts;
    if (!std::all_of(port.begin(), port.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return parts;
    parts.host = Lower(host);
    if (const size_t q = tail.find('?'); q != std::string_view::npos) {
        std::string_view query = tail.substr(q + 1);
        parts.query = query.substr(0, std::min(query.find('#'), query.size()));
    }
    parts.valid = true;
    return parts;
}

// Calls fn with the decoded key and the raw value of each item. The key is decoded so that
// "access%5Ftoken=abc" is still recognised as access_token; the value stays raw so that masking
// can look for it as the URL spells it. An item without '=' gets an empty value, and "a=1&&b"
// yields an empty item in the middle.
template <class Fn>
void ForEachQueryItem(std::string_view query, Fn&& fn) {
    while (!query.empty()) {
        const size_t amp = std::min(query.find('&'), query.size());
        std::string_view item = query.substr(0, amp);
        const size_t eq = std::min(item.find('='), item.size());
        fn(PercentDecode(item.substr(0, eq)), item.substr(std::min(eq + 1, item.size())));
        query = query.substr(std::min(amp + 1, query.size()));
    }
}

bool IsIpv4Loopback(std::string_view host) {
    int octets = 0;
    int first = -1;
    while (true) {
        size_t digits = 0;
        int value = 0;
        while (digits < host.size() && std::isdigit(static_cast<unsigned char>(host[digits]))) {
            value = value * 10 + (host[digits] - '0');
            // Stopping at a fourth digit also keeps value at 999 or less, so it cannot overflow on
            // a long run of digits.
            if (++digits > 3) return false;
        }
        if (digits == 0 || value > 255) return false;
        if (octets == 0) first = value;
        ++octets;
        host = host.substr(digits);
        if (host.empty()) break;
        if (host.front() != '.' || octets == 4) return false;
        host = host.substr(1);
    }
    return octets == 4 && first == 127;
}

}  // namespace

const char* ToString(WebMethod method) {
    switch (method) {
        case WebMethod::Get:
            return "GET";
        case WebMethod::Post:
            return "POST";
    }
    // Reached only by a value outside the enumerators; without it such a value would run off the
    // end of the function.
    return "GET";
}

const char* ToString(WebFailure failure) {
    switch (failure) {
        case WebFailure::None:
            return "None";
        case WebFailure::ConnectionError:
            return "ConnectionError";
        case WebFailure::ProtocolError:
            return "ProtocolError";
        case WebFailure::DataProcessingError:
            return "DataProcessingError";
    }
    return "None";
}

WebForm& WebForm::AddField(std::string name, std::string value) {
    fields.emplace_back(std::move(name), std::move(value));
    return *this;
}

WebForm& WebForm::SetFile(std::string fieldName, std::string fileName, std::string contentType,
                          std::vector<std::uint8_t> bytes) {
    // Replaces a file set earlier, since a form has at most one, whereas AddField appends and
    // keeps repeated names.
    file = File{std::move(fieldName), std::move(fileName), std::move(contentType), std::move(bytes)};
    return *this;
}

WebRequest::WebRequest(WebMethod method, std::string url) : _method(method), _url(std::move(url)) {}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
    // Uses new because the constructor is private, which std::make_unique cannot reach.
    return std::unique_ptr<WebRequest>(new WebRequest(WebMethod::Get, std::move(url)));
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto request = std::unique_ptr<WebRequest>(new WebRequest(WebMethod::Post, std::move(url)));
    request->_body = std::move(body);
    request->_contentType = std::move(contentType);
    return request;
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, WebForm form) {
    auto request = std::unique_ptr<WebRequest>(new WebRequest(WebMethod::Post, std::move(url)));
    request->_form = std::move(form);
    return request;
}

WebRequest::~WebRequest() {
    // NOTE: the owner (often a routine frame being stopped) goes away; the client must forget
    // the transfer now so that nothing writes into this object afterwards.
    if (_state == State::InFlight && _client != nullptr) _client->Abandon(*this);
}

void WebRequest::SetHeader(std::string name, std::string value, HeaderKind kind) {
    if (IsSent()) {
        Log::Warning("[WebRequest] SetHeader after Send is ignored");
        return;
    }
    if (!IsHeaderToken(name) || !IsHeaderValue(value)) {
        Log::Warning("[WebRequest] Header dropped: its name or value holds a line break or another invalid character");
        return;
    }
    for (auto& header : _headers) {
        // Names match without regard to case, so setting "cookie" after "Cookie" replaces the
        // value and keeps the first spelling.
        if (EqualsIgnoreCase(header.name, name)) {
            header.value = std::move(value);
            // The kind is only ever raised: a later call that leaves it at Plain does not take the
            // secret mark off a header.
            if (kind == HeaderKind::Credential) header.kind = kind;
            return;
        }
    }
    _headers.push_back(WebHeader{std::move(name), std::move(value), kind});
}

// Stored in lower case because IsCredentialQueryKey lowers the key it looks up and then compares
// exactly.
void WebRequest::MarkCredentialQueryKey(std::string key) { _credentialQueryKeys.push_back(Lower(key)); }

void WebRequest::MarkCredential(std::string secret) {
    // An empty entry would make CarriesCredential true for a request without any secret and give
    // Finish an empty text to mask.
    if (!secret.empty()) _credentials.push_back(std::move(secret));
}

void WebRequest::SetTimeout(double seconds) {
    // Written as a negated comparison so that NaN is caught too, as every comparison with NaN is
    // false. A rejected value leaves the current time-out in place.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        Log::Warning("[WebRequest] Time-out must be a positive number of seconds; keeping " +
                     std::to_string(static_cast<int>(_timeoutSeconds)) + " s");
        return;
    }
    _timeoutSeconds = seconds;
}

// Looks at the scheme alone and does not test valid, so true does not mean that the URL as a whole
// was accepted; Host() is empty for a malformed one.
bool WebRequest::IsHttps() const { return ParseUrl(_url).scheme == "https"; }

std::string WebRequest::Host() const {
    UrlParts parts = ParseUrl(_url);
    return parts.valid ? parts.host : std::string();
}

bool WebRequest::IsLoopback() const {
    const UrlParts parts = ParseUrl(_url);
    return parts.valid && IsLoopbackHost(parts.host);
}

bool WebRequest::IsLoopbackHost(std::string_view host) {
    return host == "localhost" || host == "::1" || host == "0:0:0:0:0:0:0:1" || IsIpv4Loopback(host);
}

bool WebRequest::IsCredentialQueryKey(const std::string& key) const {
    const std::string lower = Lower(key);
    return std::find(_credentialQueryKeys.begin(), _credentialQueryKeys.end(), lower) != _credentialQueryKeys.end() ||
           std::find(std::begin(CredentialQueryKeys), std::end(CredentialQueryKeys), lower) !=
               std::end(CredentialQueryKeys);
}

// Computed afresh on each call from the marked secrets, headers and URL, so it reflects whatever
// has been set so far. One hit anywhere is enough.
bool WebRequest::CarriesCredential() const {
    if (!_credentials.empty() || std::any_of(_headers.begin(), _headers.end(), IsCredentialHeader)) return true;
    const UrlParts parts = ParseUrl(_url);
    if (parts.hasUserInfo) return true;
    bool found = false;
    ForEachQueryItem(parts.query,
                     [&](const std::string& key, std::string_view) { found = found || IsCredentialQueryKey(key); });
    return found;
}

std::string WebRequest::PercentEncoded(std::string_view text) {
    constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            // The high four bits give the first digit and the low four the second: '/' is 0x2F and
            // becomes "%2F". A character of several UTF-8 bytes becomes one escape for each byte.
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0x0F];
        }
    }
    return encoded;
}

// Lists the texts Finish masks, in the order it masks them. The whole URL comes first: once a key
// inside it had been replaced, the full URL would no longer be found in the text.
std::vector<std::string> WebRequest::SecretValues() const {
    std::vector<std::string> secrets{_url};
    for (const std::string& secret : _credentials) {
        secrets.push_back(secret);
        secrets.push_back(PercentEncoded(secret));
    }
    for (const auto& header : _headers)
        if (IsCredentialHeader(header)) secrets.push_back(header.value);
    ForEachQueryItem(ParseUrl(_url).query, [&](const std::string& key, std::string_view value) {
        if (!IsCredentialQueryKey(key)) return;
        // Both spellings are listed because an error text may quote the value as the URL has it or
        // decoded: "a%2Fb" and "a/b".
        secrets.emplace_back(value);
        secrets.push_back(PercentDecode(value));
    });
    return secrets;
}

WebRequest& WebRequest::Send() {
    if (IsSent()) {
        Log::Warning("[WebRequest] Send called twice; the request is already sent");
        return *this;
    }
    WebClient& client = WebClient::Current();
    // State and client are set before the checks, so a refused request counts as in flight too.
    // The client keeps a pointer to it until the next poll, and the destructor must be able to
    // withdraw it if the owner lets go earlier.
    _state = State::InFlight;
    _client = &client;
    const UrlParts parts = ParseUrl(_url);
    // The order of the checks matters: scheme and host can be relied on only after valid has been
    // tested. Plain http remains possible for a request without credentials, or to a loopback host
    // with them.
    if (!parts.valid) {
        client.FailOnNextPoll(*this, WebClient::Failure(WebFailure::ConnectionError, "Malformed URL"));
    } else if (parts.scheme != "http" && parts.scheme != "https") {
        client.FailOnNextPoll(*this, WebClient::Failure(WebFailure::ConnectionError, "Unsupported protocol"));
    } else if (parts.scheme != "https" && !IsLoopbackHost(parts.host) && CarriesCredential()) {
        const char* text = "Refused to send a credential without https to a host that is not loopback";
        Log::Warning(std::string("[WebRequest] ") + text);
        client.FailOnNextPoll(*this, WebClient::Failure(WebFailure::ConnectionError, text));
    } else {
        client.Begin(*this);
    }
    return *this;
}

// Ends the request. The error is masked before the result is stored, so Result() never exposes the
// raw text once IsDone() is true.
void WebRequest::Finish(WebResult result) {
    // Error texts are the client's own, but a backend may pass on text from elsewhere: scrub
    // the URL and every secret out of it so that it is always fit for a log line.
    for (const std::string& secret : SecretValues()) result.error = SecretMask::Masked(result.error, secret);
    _result = std::move(result);
    _state = State::Done;
    // The client no longer holds this request, so the pointer is dropped; with the state at Done,
    // the destructor does not call Abandon.
    _client = nullptr;
}

}  // namespace Engine
