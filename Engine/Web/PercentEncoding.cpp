/*
 * Copies unreserved bytes as they are and writes every other byte as a percent sign and two hex
 * digits.
 */
#include "Engine/Web/PercentEncoding.h"

namespace Engine {

std::string PercentEncode(std::string_view value) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        // Plain char may be signed; without the cast a byte such as 0xC3 could be negative and
        // index outside Hex.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            // For 0xC3 the high four bits are 12 and the low four 3, giving "%C3".
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
        }
    }
    return out;
}

}  // namespace Engine
