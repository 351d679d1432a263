#pragma once
// SecretMask: masks a secret (an access key, a token) in a text in every form in which a server
// or a client may echo it: as it is, percent-encoded (each character literal or as %XX, hex in
// either case, in any mix), JSON-escaped (\/, \", \\ and \uXXXX) and in base64 (standard or
// URL-safe, alone or inside a longer encoded text such as a "user:key" credential; there the
// few characters shared with the neighbouring bytes stay). A key holding '+', '/', '=' or '&'
// reaches an error answer encoded more often than not.

#include <string>
#include <string_view>

namespace Engine {

class SecretMask {
public:
    static constexpr std::string_view Mask = "***";

    // The text with every occurrence of `secret`, in any of its forms, replaced by "***". An
    // empty secret masks nothing.
    static std::string Masked(std::string_view text, std::string_view secret);
};

}  // namespace Engine
