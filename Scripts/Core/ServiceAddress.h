#pragma once
// ServiceAddress: what the game's web-service clients share — a settable base address with a
// default, and the masking of a key that a server echoes back into an error text.

#include <string>
#include <string_view>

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

    // Replaces every occurrence of `secret` in `text` by "***", however short the secret is.
    static std::string Scrubbed(std::string text, const std::string& secret) {
        if (secret.empty()) return text;
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
            text.replace(at, secret.size(), "***");
        return text;
    }

private:
    std::string _default;
    std::string _current;
};

}  // namespace Orvanta::Core
