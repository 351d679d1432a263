#pragma once
// ServiceAddress: what the game's web-service clients share — a settable base address with a
// default, and the masking of a key that a server echoes back into an error text.

#include <string>
#include <string_view>

#include "Engine/Core/Log.h"
#include "Engine/Text/SecretMask.h"

namespace Orvanta::Core {

class ServiceAddress {
public:
    explicit ServiceAddress(std::string_view defaultBaseUrl) : _default(defaultBaseUrl), _current(defaultBaseUrl) {}

    const std::string& BaseUrl() const { return _current; }
    // Scheme, host and port; trailing slashes are dropped; empty restores the default.
    void SetBaseUrl(std::string url) {
        while (!url.empty() && url.back() == '/') url.pop_back();
        _current = url.empty() ? _default : std::move(url);
    }

    // Replaces every occurrence of `secret` in `text` by "***", however short the secret is,
    // percent-encoded and JSON-escaped echoes included.
    static std::string Scrubbed(std::string text, const std::string& secret) {
        if (secret.empty()) return text;
        return Engine::SecretMask::Masked(text, secret);
    }

    // An answer's text as it goes into a log line: the key masked, at most its first 512 bytes.
    static std::string LoggedText(std::string_view text, const std::string& secret) {
        return Engine::Log::Excerpt(Scrubbed(std::string(text), secret), text.size());
    }

private:
    std::string _default;
    std::string _current;
};

}  // namespace Orvanta::Core
