#include "Engine/Text/SecretMask.h"

namespace Engine {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of `digits` hex digits at text[at], or -1.
int HexAt(std::string_view text, size_t at, size_t digits) {
    if (at + digits > text.size()) return -1;
    int value = 0;
    for (size_t i = 0; i < digits; ++i) {
        const int digit = HexValue(text[at + i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

// How many bytes of text at `at` spell the byte c in one of its forms, or 0.
size_t FormAt(std::string_view text, size_t at, unsigned char c) {
    const char first = text[at];
    if (first == '%' && HexAt(text, at + 1, 2) == c) return 3;
    if (first == '\\' && at + 1 < text.size()) {
        const char escaped = text[at + 1];
        if ((escaped == '/' || escaped == '"' || escaped == '\\') && static_cast<unsigned char>(escaped) == c) return 2;
        if (escaped == 'u' && c < 0x80 && HexAt(text, at + 2, 4) == c) return 6;
    }
    return static_cast<unsigned char>(first) == c ? 1 : 0;
}

// The end of the secret spelt from text[at] on, or npos when it is not there.
size_t MatchAt(std::string_view text, size_t at, std::string_view secret) {
    for (const char c : secret) {
        if (at >= text.size()) return std::string_view::npos;
        const size_t length = FormAt(text, at, static_cast<unsigned char>(c));
        if (length == 0) return std::string_view::npos;
        at += length;
    }
    return at;
}

}  // namespace

std::string SecretMask::Masked(std::string_view text, std::string_view secret) {
    if (secret.empty()) return std::string(text);
    std::string result;
    result.reserve(text.size());
    size_t copied = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t end = MatchAt(text, at, secret);
        if (end == std::string_view::npos) {
            ++at;
            continue;
        }
        result.append(text, copied, at - copied);
        result += Mask;
        copied = at = end;
    }
    result.append(text, copied, std::string_view::npos);
    return result;
}

}  // namespace Engine
