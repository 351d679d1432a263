#pragma once
// Base64: the standard alphabet (RFC 4648, "+" and "/", "=" padding), for binary data carried
// inside text formats (a screenshot inside a JSON record).
//
// Decoding is strict: whitespace, a character outside the alphabet, missing or misplaced
// padding, or non-zero bits after the last full byte make the text invalid (empty result).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Base64 {
public:
    static std::string Encode(std::span<const std::uint8_t> bytes);
    static std::string Encode(std::string_view bytes) {
        return Encode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    }
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};

}  // namespace Engine
