/*
 * Turns a date into a fixed-format key and the key into a 32-bit seed for the shuffle. Text goes
 * through DecodeUtf8 first, so the hash works on UTF-16 code units, not bytes. Any change to the
 * padding, decoding or hash arithmetic changes which jobs a given day draws.
 */
#include "Scripts/Core/DailyJobDraw.h"

#include <array>
#include <cstdio>

namespace Orvanta::Core {

namespace {

// The width is a minimum with zero padding: month 3 at width 2 gives "03", while a longer number
// is kept whole.
void AppendDigits(std::string& out, int value, int width) {
    std::array<char, 16> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), "%0*d", width, value);
    if (length > 0) out.append(buffer.data(), static_cast<size_t>(length));
}

// UTF-8 to UTF-16 code units; a malformed byte becomes U+FFFD, as a lenient decoder would.
std::u16string DecodeUtf8(std::string_view text) {
    std::u16string out;
    // The byte count is an upper bound: even a four-byte sequence yields just two code units.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        uint32_t code = 0xFFFD;
        size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead >> 5) == 0x6) {
            length = 2;
        } else if ((lead >> 4) == 0xE) {
            length = 3;
        } else if ((lead >> 3) == 0x1E) {
            length = 4;
        }
        if (length > 1) {
            // A sequence cut off by the end of the text yields U+FFFD and consumes one byte.
            if (i + length > text.size()) {
                length = 1;
            } else {
                // Keeps the payload bits of the lead byte. For C3 A9 the mask is 0x1F, leaving 3,
                // and the next byte adds 0x29, giving U+00E9.
                code = lead & (0xFF >> (length + 1));
                for (size_t k = 1; k < length; ++k) {
                    const auto next = static_cast<unsigned char>(text[i + k]);
                    if ((next >> 6) != 0x2) {
                        code = 0xFFFD;
                        // Only the lead byte is consumed, so the byte that broke the sequence is
                        // decoded afresh.
                        length = 1;
                        break;
                    }
                    code = (code << 6) | (next & 0x3F);
                }
            }
        }
        if (code >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, which becomes D83D and DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

}  // namespace

std::string DailyJobDraw::FormatDayKey(int year, int month, int day) {
    std::string key;
    AppendDigits(key, year, 4);
    key.push_back('-');
    AppendDigits(key, month, 2);
    key.push_back('-');
    AppendDigits(key, day, 2);
    return key;
}

std::string DailyJobDraw::LocalDayKey(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    return FormatDayKey(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int32_t DailyJobDraw::StringHash(std::u16string_view text) {
    uint32_t h1 = 5381;
    uint32_t h2 = 5381;
    size_t i = 0;
    while (i < text.size() && text[i] != 0) {
        // Even positions feed h1 and odd ones h2. Unsigned arithmetic makes the overflow wrap; for
        // "a", h1 becomes 177573 ^ 97 = 177604 and h2 stays 5381.
        h1 = (h1 * 33u) ^ static_cast<uint32_t>(text[i]);
        if (i + 1 >= text.size() || text[i + 1] == 0) break;
        h2 = (h2 * 33u) ^ static_cast<uint32_t>(text[i + 1]);
        i += 2;
    }
    return static_cast<int32_t>(h1 + h2 * 1566083941u);
}

int32_t DailyJobDraw::StringHash(std::string_view utf8) { return StringHash(DecodeUtf8(utf8)); }

}  // namespace Orvanta::Core
