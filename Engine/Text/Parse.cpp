/*
 * Turns text into numbers and reports success as a bool, writing the output only once every check
 * has passed. Both templates follow one path: trim, take off a single sign, check the first
 * character, let std::from_chars read the magnitude, and demand that it used all the text. The
 * sign is applied last. Floating-point text that is out of range takes an extra step to tell too
 * small from too large.
 */
#include "Engine/Text/Parse.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Engine {

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Narrows the view without copying; text of white space alone ends up empty and is then refused by
// TakeSign.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Splits off one leading sign; false when nothing follows it.
bool TakeSign(std::string_view& text, bool& negative) {
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    return !text.empty();
}

// True when a decimal text that did not fit its type is too small rather than too large: its first
// significant digit sits at or below the units place once the exponent is applied.
bool IsUnderflow(std::string_view text) {
    // std::from_chars reports both cases with the same error, so the text itself must decide.
    // "1e-400" gives 1 - 400, at or below zero, so it is an underflow; "0.001e400" gives -2 + 400
    // and is an overflow.
    size_t e = text.find_first_of("eE");
    std::string_view mantissa = text.substr(0, e);
    size_t point = mantissa.find('.');
    std::string_view whole = mantissa.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    int64_t position = static_cast<int64_t>(whole.size());
    if (whole.empty()) {
        size_t zeros = 0;
        while (zeros < fraction.size() && fraction[zeros] == '0') ++zeros;
        position = -static_cast<int64_t>(zeros);
    }
    int64_t exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view exp = text.substr(e + 1);
        bool negative = false;
        TakeSign(exp, negative);
        for (char c : exp)
            if (exponent < 1000000000) exponent = exponent * 10 + (c - '0');
        if (negative) exponent = -exponent;
    }
    return position + exponent <= 0;
}

template <class F>
bool TryParseFloating(std::string_view text, F& value) {
    text = Trim(text);
    bool negative = false;
    if (!TakeSign(text, negative)) return false;
    // Only digits or a point may start the number: this rejects "nan", "inf" and a second sign.
    if (!((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) return false;
    F parsed{};
    auto result = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
    // Anything left over, as in "12abc" or "1,000", fails the whole text.
    if (result.ptr != text.data() + text.size()) return false;
    if (result.ec == std::errc::result_out_of_range) {
        if (!IsUnderflow(text)) return false;
        parsed = F(0);
    } else if (result.ec != std::errc()) {
        return false;
    }
    if (!std::isfinite(parsed)) return false;
    // Negating last means "-0" gives a negative zero, as does a negative value too small to
    // represent.
    value = negative ? -parsed : parsed;
    return true;
}

template <class I>
bool TryParseInteger(std::string_view text, I& value) {
    text = Trim(text);
    bool negative = false;
    if (!TakeSign(text, negative)) return false;
    if (text.front() < '0' || text.front() > '9') return false;
    uint64_t magnitude = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    constexpr uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<I>::max());
    if (negative) {
        // The negative range reaches one further: -2147483648 fits an int while 2147483648 does
        // not.
        if (magnitude > maxPositive + 1) return false;
        // The minimum is returned directly because, for int64_t, its magnitude has no positive
        // signed counterpart to negate.
        value = magnitude == maxPositive + 1 ? std::numeric_limits<I>::min()
                                             : static_cast<I>(-static_cast<int64_t>(magnitude));
    } else {
        if (magnitude > maxPositive) return false;
        value = static_cast<I>(magnitude);
    }
    return true;
}

}  // namespace

bool TryParseDouble(std::string_view text, double& value) { return TryParseFloating(text, value); }
bool TryParseFloat(std::string_view text, float& value) { return TryParseFloating(text, value); }
bool TryParseInt(std::string_view text, int& value) { return TryParseInteger(text, value); }
bool TryParseInt64(std::string_view text, int64_t& value) { return TryParseInteger(text, value); }

}  // namespace Engine
