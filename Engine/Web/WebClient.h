#pragma once
// WebClient: the backend that carries WebRequests over the network, advanced once per frame.
//
// Game code never talks to it: it creates WebRequests and sends them. The desktop backend
// (CurlWebClient, libcurl's multi interface) is created on first use and its poll registered
// in the frame's Poll phase; another platform installs its own backend with SetCurrent.
//
// Contract for a backend:
// - StartTransfer begins a transfer and returns at once; nothing may block the frame.
// - AdvanceTransfers runs in the Poll phase and ends finished transfers with Complete. It calls
//   nothing of the game: requests are observed through IsDone() only.
// - CancelTransfer forgets a transfer at once; no callback of it runs afterwards.
// - A backend being destroyed ends its transfers that are still in flight (as failures), so a
//   request that outlives it never points at it.
//
// Tests advance transfers with `Engine::FrameHooks::Run(Engine::FramePhase::Poll)` (or a
// HeadlessRunner frame) in a loop with a short sleep.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Web/WebRequest.h"

namespace Engine {

class WebClient {
public:
    virtual ~WebClient();

    // The backend in use; the desktop backend is created on the first call.
    static WebClient& Current();
    // Replaces the backend (another platform; nullptr: the desktop backend on next use).
    // Transfers of the old one end as failures.
    static void SetCurrent(std::unique_ptr<WebClient> client);
    // One poll: what the frame's Poll phase runs. Does nothing before the first request.
    static void PollNow();

    // The User-Agent every request carries, an application setting; empty (the default): none.
    static const std::string& UserAgent();
    static void SetUserAgent(std::string userAgent);

    virtual std::size_t ActiveCount() const = 0;  // transfers in flight, waiting refusals excluded

protected:
    WebClient() = default;

    virtual void StartTransfer(WebRequest& request) = 0;
    virtual void CancelTransfer(WebRequest& request) = 0;
    virtual void AdvanceTransfers() = 0;

    static void Complete(WebRequest& request, WebResult result);
    // Ends a request in the next poll without sending anything (a refusal, a failed start).
    void FailOnNextPoll(WebRequest& request, WebResult result);
    static WebResult Failure(WebFailure failure, std::string error, long responseCode = 0);

private:
    friend class WebRequest;

    void Begin(WebRequest& request);    // from WebRequest::Send
    void Abandon(WebRequest& request);  // from ~WebRequest while in flight
    void Poll();

    std::vector<std::pair<WebRequest*, WebResult>> _refused;  // ended on the next poll
};

}  // namespace Engine
