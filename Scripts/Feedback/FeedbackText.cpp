#include "Scripts/Feedback/FeedbackText.h"

#include <cstdint>

namespace Orvanta::Feedback {

namespace {

// Length of the UTF-8 sequence that starts with this byte; 1 for a stray continuation byte, so
// that malformed text still advances.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

std::uint32_t Decode(std::string_view text, std::size_t at, std::size_t length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    switch (length) {
        case 2:
            return (std::uint32_t{byte(0)} & 0x1F) << 6 | (byte(1) & 0x3F);
        case 3:
            return (std::uint32_t{byte(0)} & 0x0F) << 12 | (std::uint32_t{byte(1)} & 0x3F) << 6 | (byte(2) & 0x3F);
        case 4:
            return (std::uint32_t{byte(0)} & 0x07) << 18 | (std::uint32_t{byte(1)} & 0x3F) << 12 |
                   (std::uint32_t{byte(2)} & 0x3F) << 6 | (byte(3) & 0x3F);
        default:
            return byte(0) < 0x80 ? byte(0) : 0xFFFD;  // a stray byte is no character of its own
    }
}

// The characters Unicode counts as white space (the separator classes and the controls
// tab to carriage return, next line).
bool IsWhiteSpace(std::uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::size_t LengthAt(std::string_view text, std::size_t at) {
    const std::size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
    return at + length <= text.size() ? length : 1;
}

// Start of the character that ends just before `end`.
std::size_t PreviousStart(std::string_view text, std::size_t end) {
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    if (start + LengthAt(text, start) != end) return end - 1;
    return start;
}

}  // namespace

std::string_view FeedbackText::TrimStart(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = LengthAt(text, at);
        if (!IsWhiteSpace(Decode(text, at, length))) break;
        at += length;
    }
    return text.substr(at);
}

std::string_view FeedbackText::TrimEnd(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t start = PreviousStart(text, end);
        if (!IsWhiteSpace(Decode(text, start, end - start))) break;
        end = start;
    }
    return text.substr(0, end);
}

std::size_t FeedbackText::CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += LengthAt(text, at)) ++count;
    return count;
}

std::string_view FeedbackText::FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t taken = 0; taken < count && at < text.size(); ++taken) at += LengthAt(text, at);
    return text.substr(0, at);
}

}  // namespace Orvanta::Feedback
