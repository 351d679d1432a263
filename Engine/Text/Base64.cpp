/*
 * Converts bytes to Base64 text and back by packing three bytes into a 24-bit group and cutting it
 * into four 6-bit digits, or the reverse. Both directions share one alphabet, from which the
 * decode table is computed at compile time. Only the last group can be partial, so padding is
 * handled there alone.
 */
#include "Engine/Text/Base64.h"

#include <array>

namespace Engine {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> MakeDecodeTable() {
    std::array<int, 256> table{};
    // Zero is the valid digit value of 'A', so -1 marks characters outside the alphabet. '=' is
    // among them, which is how misplaced padding gets rejected.
    for (int& entry : table) entry = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(Alphabet[i])] = i;
    return table;
}
constexpr std::array<int, 256> DecodeTable = MakeDecodeTable();

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        text += Alphabet[(group >> 18) & 63];
        text += Alphabet[(group >> 12) & 63];
        text += Alphabet[(group >> 6) & 63];
        text += Alphabet[group & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing low bytes count as zero. The single byte 0x4D gives group 0x4D0000, digits
        // 19 and 16, and so "TQ==".
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) group |= std::uint32_t{bytes[i + 1]} << 8;
        text += Alphabet[(group >> 18) & 63];
        text += Alphabet[(group >> 12) & 63];
        text += rest == 2 ? Alphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    // At most two '=' count as padding; a third falls among the digits and fails the table lookup.
    if (!text.empty() && text.back() == '=') padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const size_t digits = last ? 4 - padding : 4;
        std::uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k) {
            int value = 0;
            // Padding positions add zero bits, so the group is always 24 bits wide and the shifts
            // below need no special case.
            if (k < digits) {
                value = DecodeTable[static_cast<unsigned char>(text[i + k])];
                if (value < 0) return std::nullopt;
            }
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (digits >= 3) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        if (digits == 4) bytes.push_back(static_cast<std::uint8_t>(group));
        // Bits below the last full byte must be zero, so every byte sequence has one text.
        if (digits == 3 && (group & 0xFF) != 0) return std::nullopt;
        // "TQ==" leaves 0x4D0000 and passes; "TR==" leaves 0x4D1000, whose low bits are set, and
        // is refused.
        if (digits == 2 && (group & 0xFFFF) != 0) return std::nullopt;
    }
    return bytes;
}

}  // namespace Engine
