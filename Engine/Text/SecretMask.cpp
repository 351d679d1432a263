#include "Engine/Text/SecretMask.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Engine/Text/Base64.h"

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

// The lengths of the spellings of the byte c that start at text[at] (at most three: literal,
// %XX, and a JSON escape); returns how many there are.
int FormsAt(std::string_view text, size_t at, unsigned char c, size_t (&lengths)[3]) {
    int count = 0;
    const char first = text[at];
    if (static_cast<unsigned char>(first) == c) lengths[count++] = 1;
    if (first == '%' && HexAt(text, at + 1, 2) == c) lengths[count++] = 3;
    if (first == '\\' && at + 1 < text.size()) {
        const char escaped = text[at + 1];
        if ((escaped == '/' || escaped == '"' || escaped == '\\') && static_cast<unsigned char>(escaped) == c)
            lengths[count++] = 2;
        if (escaped == 'u' && c < 0x80 && HexAt(text, at + 2, 4) == c) lengths[count++] = 6;
    }
    return count;
}

// The end of the secret spelt from text[at] on, or npos when it is not there. A character may be
// spelt in more than one way from the same place ("\\" is one escaped backslash or two literal
// ones), so every way is followed at once; of several ends the farthest is taken.
size_t MatchAt(std::string_view text, size_t at, std::string_view secret) {
    std::vector<size_t> ends{at}, next;
    for (const char c : secret) {
        next.clear();
        for (const size_t from : ends) {
            if (from >= text.size()) continue;
            size_t lengths[3];
            const int count = FormsAt(text, from, static_cast<unsigned char>(c), lengths);
            for (int i = 0; i < count; ++i)
                if (std::find(next.begin(), next.end(), from + lengths[i]) == next.end())
                    next.push_back(from + lengths[i]);
        }
        if (next.empty()) return std::string_view::npos;
        ends.swap(next);
    }
    return *std::max_element(ends.begin(), ends.end());
}

// Every occurrence of `secret`, in any of the forms FormsAt reads, replaced by the mask.
std::string MaskedForm(std::string_view text, std::string_view secret) {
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
        result += SecretMask::Mask;
        copied = at = end;
    }
    result.append(text, copied, std::string_view::npos);
    return result;
}

// The base64 spellings of the secret: the whole encoding (the secret encoded alone, padding
// included), then, for each of the three places it can start inside a longer encoded text
// (a "user:secret" credential), the characters that only the secret's own bits decide. Each
// comes in the standard and in the URL-safe alphabet.
std::vector<std::string> Base64Forms(std::string_view secret) {
    std::vector<std::string> forms;
    auto add = [&](std::string form) {
        if (form.size() < 4) return;  // too short to tell from ordinary text
        std::string urlSafe = form;
        for (char& c : urlSafe) c = c == '+' ? '-' : c == '/' ? '_' : c;
        while (!urlSafe.empty() && urlSafe.back() == '=') urlSafe.pop_back();
        if (urlSafe != form) forms.push_back(std::move(urlSafe));
        forms.push_back(std::move(form));
    };
    add(Base64::Encode(secret));
    const size_t bits = secret.size() * 8;
    for (size_t lead = 0; lead < 3; ++lead) {
        std::vector<std::uint8_t> bytes(lead, 0);
        bytes.insert(bytes.end(), secret.begin(), secret.end());
        const std::string encoded = Base64::Encode(bytes);
        // Character j holds bits [6j, 6j + 6); the secret's lie in [8 lead, 8 lead + bits).
        const size_t first = (8 * lead + 5) / 6;
        const size_t end = (8 * lead + bits) / 6;
        if (end > first) add(encoded.substr(first, end - first));
    }
    return forms;
}

}  // namespace

std::string SecretMask::Masked(std::string_view text, std::string_view secret) {
    if (secret.empty()) return std::string(text);
    std::string result = MaskedForm(text, secret);
    for (const std::string& form : Base64Forms(secret)) result = MaskedForm(result, form);
    return result;
}

}  // namespace Engine
