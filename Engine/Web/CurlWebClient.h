#pragma once
// CurlWebClient: the desktop WebClient on libcurl's multi interface.
//
// All transfers share one multi handle, driven by a non-blocking curl_multi_perform once per
// frame; no thread of ours is involved (curl's own resolver thread may run name look-ups).
// Certificates and host names are verified, only http and https are spoken, and curl's own
// error texts (which may name hosts) are never passed on: failures get short fixed texts.
// This is the only file pair that knows libcurl; nothing outside Engine/ includes it.

#include <cstddef>
#include <memory>

#include "Engine/Web/WebClient.h"

namespace Engine {

class CurlWebClient final : public WebClient {
public:
    CurlWebClient();
    ~CurlWebClient() override;
    CurlWebClient(const CurlWebClient&) = delete;
    CurlWebClient& operator=(const CurlWebClient&) = delete;

    std::size_t ActiveCount() const override;

protected:
    void StartTransfer(WebRequest& request) override;
    void CancelTransfer(WebRequest& request) override;
    void AdvanceTransfers() override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
