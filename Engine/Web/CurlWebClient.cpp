/*
 * Runs web requests on one libcurl multi handle without blocking the caller. StartTransfer
 * configures an easy handle and adds it to the multi handle, AdvanceTransfers moves all transfers
 * along and reports the finished ones through Complete, and CancelTransfer drops one without a
 * result. Transfers are keyed by the request's address, so a request must stay alive and in place
 * until it completes or is cancelled. Nothing progresses unless AdvanceTransfers is called
 * regularly.
 */
#include "Engine/Web/CurlWebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>

namespace Engine {

namespace {

// Owns everything curl needs for one request; the request itself is only borrowed. Copying is
// disabled because two copies would free the same handles, and because curl keeps this object's
// address for its callbacks.
struct Transfer {
    WebRequest* request = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    std::string received;
    bool tooLarge = false;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        // The easy handle goes first: the form and the header list must outlive its use.
        if (easy != nullptr) curl_easy_cleanup(easy);
        if (mime != nullptr) curl_mime_free(mime);
        if (headers != nullptr) curl_slist_free_all(headers);
    }
};

// Curl calls this once for each piece of the body, so the pieces are collected here. Returning
// anything other than the byte count makes curl abort.
size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Tested before appending, so the buffer never grows past the limit; a body of exactly the
    // limit is accepted.
    if (transfer->received.size() + bytes > WebRequest::MaxResponseBytes) {
        transfer->tooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    transfer->received.append(data, bytes);
    return bytes;
}

// Covers only statuses that MakeResult reports as errors; other codes give null and are shown by
// number alone.
const char* ReasonPhrase(long status) {
    switch (status) {
        case 300:
            return "Multiple Choices";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 413:
            return "Payload Too Large";
        case 415:
            return "Unsupported Media Type";
        case 422:
            return "Unprocessable Entity";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return nullptr;
    }
}

// Example: 404 gives "HTTP/1.1 404 Not Found", while a code without a phrase, such as 418, gives
// "HTTP/1.1 418". The prefix is fixed, whatever protocol version was used.
std::string StatusText(long status) {
    std::string text = "HTTP/1.1 " + std::to_string(status);
    if (const char* reason = ReasonPhrase(status)) text += std::string(" ") + reason;
    return text;
}

// Short fixed texts: curl's own messages may name the host or echo parts of the URL.
std::pair<WebFailure, const char*> DescribeCurlError(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
            return {WebFailure::ConnectionError, "Cannot connect to destination host"};
        case CURLE_OPERATION_TIMEDOUT:
            return {WebFailure::ConnectionError, "Request timeout"};
        case CURLE_COULDNT_RESOLVE_HOST:
            return {WebFailure::ConnectionError, "Could not resolve host"};
        case CURLE_COULDNT_RESOLVE_PROXY:
            return {WebFailure::ConnectionError, "Could not resolve proxy"};
        case CURLE_PEER_FAILED_VERIFICATION:
            return {WebFailure::ConnectionError, "Server certificate could not be verified"};
        case CURLE_SSL_CONNECT_ERROR:
            return {WebFailure::ConnectionError, "Secure connection failed"};
        case CURLE_SSL_CACERT_BADFILE:
            return {WebFailure::ConnectionError, "Trusted certificates unavailable"};
        case CURLE_SEND_ERROR:
            return {WebFailure::ConnectionError, "Failed to send data"};
        case CURLE_RECV_ERROR:
            return {WebFailure::ConnectionError, "Failed to receive data"};
        case CURLE_GOT_NOTHING:
            return {WebFailure::ConnectionError, "Server sent no answer"};
        case CURLE_PARTIAL_FILE:
            return {WebFailure::ConnectionError, "Answer ended before it was complete"};
        case CURLE_WEIRD_SERVER_REPLY:
            return {WebFailure::ConnectionError, "Server answer is not HTTP"};
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return {WebFailure::ConnectionError, "HTTP/2 error"};
        case CURLE_URL_MALFORMAT:
            return {WebFailure::ConnectionError, "Malformed URL"};
        case CURLE_UNSUPPORTED_PROTOCOL:
            return {WebFailure::ConnectionError, "Unsupported protocol"};
        case CURLE_TOO_MANY_REDIRECTS:
            return {WebFailure::ConnectionError, "Redirect limit exceeded"};
        case CURLE_OUT_OF_MEMORY:
            return {WebFailure::ConnectionError, "Out of memory"};
        case CURLE_BAD_CONTENT_ENCODING:
            return {WebFailure::DataProcessingError, "Answer has an unsupported content encoding"};
        default:
            // The null text tells MakeResult to build a message from the numeric code.
            return {WebFailure::ConnectionError, nullptr};
    }
}

// Separates three outcomes: curl succeeded and the status decides, our own size limit stopped the
// transfer, or curl failed. The status and whatever body arrived are kept in every case, so an
// error answer can still be read.
WebResult MakeResult(CURLcode code, long status, bool tooLarge, std::string body) {
    WebResult result;
    result.responseCode = status;
    result.body = std::move(body);
    if (code == CURLE_OK) {
        if (status >= 200 && status < 300) {
            result.success = true;
            result.failure = WebFailure::None;
        } else if (status == 0) {
            result.failure = WebFailure::ConnectionError;
            result.error = "Server sent no answer";
        } else {
            result.failure = WebFailure::ProtocolError;
            result.error = StatusText(status);
        }
        return result;
    }
    // Curl's write error says only that the callback refused data; the flag shows that the size
    // limit was the reason.
    if (code == CURLE_WRITE_ERROR && tooLarge) {
        result.failure = WebFailure::DataProcessingError;
        result.error = "Answer too large";
        return result;
    }
    const auto [failure, text] = DescribeCurlError(code);
    result.failure = failure;
    result.error = text != nullptr ? text : "Network error (code " + std::to_string(static_cast<int>(code)) + ")";
    return result;
}

std::string Lower(std::string text) {
    // The cast matters: tolower is undefined for negative values, which bytes above 127 have where
    // char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// curl's own reading of the URL's host, lower case and without IPv6 brackets; empty when curl
// cannot read the URL.
std::string CurlHost(const std::string& url) {
    std::string host;
    CURLU* parsed = curl_url();
    if (parsed == nullptr) return host;
    char* part = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK && part != nullptr) {
        host = part;
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
        host = Lower(std::move(host));
    }
    // part is still null if parsing failed, and curl_free accepts null.
    curl_free(part);
    curl_url_cleanup(parsed);
    return host;
}

bool EqualsIgnoreCase(const std::string& a, const char* b) { return Lower(a) == Lower(b); }

}  // namespace

struct CurlWebClient::Impl {
    CURLM* multi = nullptr;
    // Holds the same transfers as the multi handle: an entry is added after curl accepts the
    // handle and removed together with it.
    std::unordered_map<const WebRequest*, std::unique_ptr<Transfer>> transfers;

    // Takes the transfer out of the multi handle; curl calls nothing of it afterwards.
    std::unique_ptr<Transfer> Detach(const WebRequest* request) {
        const auto found = transfers.find(request);
        // An unknown or already finished request gives null, so cancelling it does nothing.
        if (found == transfers.end()) return nullptr;
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        transfers.erase(found);
        // The handle has to leave the multi handle before it is cleaned up, which happens when the
        // caller lets go of the returned pointer.
        curl_multi_remove_handle(multi, transfer->easy);
        return transfer;
    }
};

CurlWebClient::CurlWebClient() : _impl(std::make_unique<Impl>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // May be null on failure; StartTransfer checks for that and fails the request.
    _impl->multi = curl_multi_init();
}

CurlWebClient::~CurlWebClient() {
    // The keys are copied first because Detach erases from the map, which would invalidate an
    // iterator walking it.
    std::vector<const WebRequest*> inFlight;
    for (const auto& [request, transfer] : _impl->transfers) inFlight.push_back(request);
    for (const WebRequest* request : inFlight) {
        std::unique_ptr<Transfer> transfer = _impl->Detach(request);
        Complete(*transfer->request, Failure(WebFailure::ConnectionError, "Request abandoned: HTTP client shut down"));
    }
    // By now every easy handle has been removed and freed, the order curl asks for; the global
    // cleanup comes last.
    if (_impl->multi != nullptr) curl_multi_cleanup(_impl->multi);
    curl_global_cleanup();
}

std::size_t CurlWebClient::ActiveCount() const { return _impl->transfers.size(); }

void CurlWebClient::StartTransfer(WebRequest& request) {
    const bool credential = request.CarriesCredential();
    // NOTE: the request decided on its own reading of the host; a credential goes out over plain
    // http only when curl, which does the sending, reads the same loopback host.
    if (credential && !request.IsHttps()) {
        const std::string host = CurlHost(request.Url());
        // Curl's host must be readable, equal to the request's own and a loopback name or address;
        // failing one of these stops the request before anything is sent.
        if (host.empty() || host != request.Host() || !WebRequest::IsLoopbackHost(host)) {
            FailOnNextPoll(request, Failure(WebFailure::ConnectionError, "Malformed URL"));
            return;
        }
    }

    // Until the end of this method the local pointer owns the transfer, so each early return frees
    // whatever was set up so far.
    auto transfer = std::make_unique<Transfer>();
    transfer->request = &request;
    transfer->easy = curl_easy_init();
    if (_impl->multi == nullptr || transfer->easy == nullptr) {
        FailOnNextPoll(request, Failure(WebFailure::ConnectionError, "HTTP client unavailable"));
        return;
    }
    CURL* easy = transfer->easy;
    const double ms = std::ceil(request.Timeout() * 1000.0);
    // Never below 1, because curl takes 0 as no timeout at all, and capped before the cast, which
    // could overflow. Example: 1.2345 s is 1234.5 ms and becomes 1235.
    const long timeoutMs = ms >= static_cast<double>(LONG_MAX) ? LONG_MAX : std::max(1L, static_cast<long>(ms));

    curl_easy_setopt(easy, CURLOPT_URL, request.Url().c_str());
    // Lets AdvanceTransfers get from a finished easy handle back to its Transfer. The address
    // stays valid when the unique_ptr moves into the map, since the object itself does not move.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    // Keeps curl from using signals for timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Limits the whole transfer, from connecting to the last byte, not just the wait for an
    // answer.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    if (!UserAgent().empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, UserAgent().c_str());
    // A redirect could carry a credential header to another host or down to plain http.
    if (!credential) {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        // An eleventh redirect ends the transfer with CURLE_TOO_MANY_REDIRECTS. With a credential
        // no redirect is followed, so a 302 arrives as a protocol error.
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    // A proxy taken from the environment must never see loopback traffic (tests, credentials).
    if (request.IsLoopback()) curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");

    const bool post = request.Method() == WebMethod::Post;
    for (const WebHeader& header : request.Headers()) {
        // Sending the caller's type as well would duplicate the header, and for a form it would
        // lack the boundary that curl generates.
        if (post && EqualsIgnoreCase(header.name, "Content-Type")) continue;  // comes from the body
        // "Name;" is curl's way to send a header with an empty value.
        const std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
        // Curl copies the string, so the local line may go out of scope.
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");  // no 100-continue round trip
    if (post) {
        if (const auto& form = request.Form()) {
            transfer->mime = curl_mime_init(easy);
            for (const auto& [name, value] : form->fields) {
                curl_mimepart* part = curl_mime_addpart(transfer->mime);
                curl_mime_name(part, name.c_str());
                // The explicit size keeps values containing zero bytes whole, and curl copies the
                // data into the part.
                curl_mime_data(part, value.data(), value.size());
            }
            if (form->file) {
                curl_mimepart* part = curl_mime_addpart(transfer->mime);
                curl_mime_name(part, form->file->fieldName.c_str());
                // A file name makes the receiver treat this part as an upload and not as a plain
                // field.
                curl_mime_filename(part, form->file->fileName.c_str());
                if (!form->file->contentType.empty()) curl_mime_type(part, form->file->contentType.c_str());
                curl_mime_data(part, reinterpret_cast<const char*>(form->file->bytes.data()), form->file->bytes.size());
            }
            curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer->mime);
        } else {
            const std::string& body = request.Body();
            // Must be set before COPYPOSTFIELDS, which otherwise measures the body with strlen and
            // would stop at the first zero byte.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.data());
            // Without a type of its own, curl would label the body as a url-encoded form.
            const std::string type = request.BodyContentType().empty() ? std::string("Content-Type:")
                                                                       : "Content-Type: " + request.BodyContentType();
            transfer->headers = curl_slist_append(transfer->headers, type.c_str());
        }
    }
    // Set after the last append, once the list is complete. Curl does not copy the list, so the
    // Transfer keeps it until the easy handle is gone.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    if (curl_multi_add_handle(_impl->multi, easy) != CURLM_OK) {
        FailOnNextPoll(request, Failure(WebFailure::ConnectionError, "HTTP client unavailable"));
        return;
    }
    // Only a handle that curl accepted enters the map. The request must not have a transfer yet,
    // because emplace does not replace an entry.
    _impl->transfers.emplace(&request, std::move(transfer));
}

// The returned transfer is destroyed at once, closing the handle; Complete is not called here.
void CurlWebClient::CancelTransfer(WebRequest& request) { _impl->Detach(&request); }

void CurlWebClient::AdvanceTransfers() {
    if (_impl->transfers.empty()) return;
    int running = 0;
    // NOTE: never curl_multi_wait/poll here: the frame must not wait for the network.
    curl_multi_perform(_impl->multi, &running);
    int left = 0;
    // One perform call can finish several transfers, so the queue is read until it is empty.
    while (CURLMsg* message = curl_multi_info_read(_impl->multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        char* privateData = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &privateData);
        auto* finished = reinterpret_cast<Transfer*>(privateData);
        // Result and status are read before Detach, because removing the handle invalidates the
        // message and destroying the transfer frees the handle.
        const CURLcode code = message->data.result;
        long status = 0;
        curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        std::unique_ptr<Transfer> transfer = _impl->Detach(finished->request);
        if (!transfer) continue;
        WebResult result = MakeResult(code, status, transfer->tooLarge, std::move(transfer->received));
        // The transfer has already left the map, so code run by Complete can start or cancel
        // requests without meeting a finished entry.
        Complete(*transfer->request, std::move(result));
    }
}

}  // namespace Engine
