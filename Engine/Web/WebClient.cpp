#include "Engine/Web/WebClient.h"

#include <algorithm>

#include "Engine/Core/FrameHooks.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Web/CurlWebClient.h"

namespace Engine {

namespace {

std::unique_ptr<WebClient>& Slot() {
    static std::unique_ptr<WebClient> client;
    return client;
}

std::string& UserAgentSetting() {
    static std::string userAgent;
    return userAgent;
}

void RegisterPoll() {
    // Registered once for the life of the program; it only reads the slot, so it stays valid
    // while backends are replaced.
    static const int key = FrameHooks::Add(FramePhase::Poll, [] { WebClient::PollNow(); });
    (void)key;
}

}  // namespace

WebClient::~WebClient() {
    // Requests refused before sending still wait for their poll; end them now so that none
    // outlives this client while pointing at it.
    auto refused = std::move(_refused);
    for (auto& [request, result] : refused) Complete(*request, std::move(result));
}

WebClient& WebClient::Current() {
    if (!Slot()) {
        Slot() = std::make_unique<CurlWebClient>();
        RegisterPoll();
    }
    return *Slot();
}

void WebClient::SetCurrent(std::unique_ptr<WebClient> client) {
    Slot() = std::move(client);
    if (Slot()) RegisterPoll();
}

const std::string& WebClient::UserAgent() { return UserAgentSetting(); }

void WebClient::SetUserAgent(std::string userAgent) { UserAgentSetting() = std::move(userAgent); }

void WebClient::PollNow() {
    if (Slot()) Slot()->Poll();
}

void WebClient::Poll() {
    // Refusals first: they were decided before any transfer of this poll finished.
    if (!_refused.empty()) {
        auto refused = std::move(_refused);
        _refused.clear();
        for (auto& [request, result] : refused) Complete(*request, std::move(result));
    }
    AdvanceTransfers();
}

void WebClient::Complete(WebRequest& request, WebResult result) { request.Finish(std::move(result)); }

void WebClient::FailOnNextPoll(WebRequest& request, WebResult result) {
    _refused.emplace_back(&request, std::move(result));
}

WebResult WebClient::Failure(WebFailure failure, std::string error, long responseCode) {
    WebResult result;
    result.success = false;
    result.failure = failure;
    result.responseCode = responseCode;
    result.error = std::move(error);
    return result;
}

void WebClient::Begin(WebRequest& request) { StartTransfer(request); }

void WebClient::Abandon(WebRequest& request) {
    const auto waiting =
        std::find_if(_refused.begin(), _refused.end(), [&](const auto& entry) { return entry.first == &request; });
    if (waiting != _refused.end()) {
        _refused.erase(waiting);
        return;
    }
    CancelTransfer(request);
}

namespace {
const ResetStep reset(ResetOrder::Web, [] { WebClient::SetCurrent(nullptr); });
}  // namespace

}  // namespace Engine
