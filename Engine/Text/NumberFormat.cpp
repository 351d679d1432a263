// Format: numbers to text (standard and custom formats).
#include <charconv>
#include <cmath>
#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Text/Format.h"

namespace Engine {

namespace {

// A decimal number as the formatters see it: value = 0.digits x 10^scale.
struct Number {
    // Kept apart from the digits, so a floating-point value that rounds to zero can still print as
    // "-0.00".
    bool negative = false;
    // Set for values that came from float or double. The custom-format code drops the sign of a
    // zero when this is false, since integers have no negative zero.
    bool floating = false;
    std::string digits;  // significant digits without leading or trailing zeros; empty for zero
    // Where the decimal point sits relative to the digits: 123.45 is "12345" with scale 3, 1200 is
    // "12" with scale 4, and 0.0012 is "12" with scale -2.
    int scale = 0;
};

void StripTrailingZeros(Number& number) {
    while (!number.digits.empty() && number.digits.back() == '0') number.digits.pop_back();
    // Zero has one form, no digits and scale 0, which the later tests for empty digits and for
    // scale 0 rely on.
    if (number.digits.empty()) number.scale = 0;
}

// From plain positional text without sign ("123.4500", "0.0012").
Number FromFixedText(std::string_view text) {
    Number number;
    size_t point = text.find('.');
    // Without a point, find gives npos and substr then takes the whole text.
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    number.digits.reserve(text.size());
    number.digits.append(whole);
    number.digits.append(fraction);
    // Starts as the count of digits before the point, zeros included, and is corrected once the
    // leading zeros are gone.
    number.scale = static_cast<int>(whole.size());
    size_t leading = 0;
    while (leading < number.digits.size() && number.digits[leading] == '0') ++leading;
    number.digits.erase(0, leading);
    // Each leading zero removed moves the point one place left. "0.0012" gives "00012" with scale
    // 1; dropping three zeros leaves "12" with scale -2.
    number.scale -= static_cast<int>(leading);
    StripTrailingZeros(number);
    return number;
}

// From scientific text without sign ("1.2345e-05").
Number FromScientificText(std::string_view text) {
    Number number;
    size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    int exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view exp = text.substr(e + 1);
        // std::from_chars does not accept a plus sign, so "e+05" would otherwise leave the
        // exponent at 0.
        if (!exp.empty() && exp.front() == '+') exp.remove_prefix(1);
        std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    }
    for (char c : mantissa)
        if (c != '.') number.digits += c;
    // The text has one digit before its point while Number has none, hence the extra one:
    // "1.2345e-05" becomes "12345" with scale -4.
    number.scale = exponent + 1;
    // A scientific mantissa starts with '0' just when the value is zero.
    if (!number.digits.empty() && number.digits.front() == '0') number.digits.clear();  // zero
    StripTrailingZeros(number);
    return number;
}

// The exact value rounded to a number of fractional digits, ties to even.
template <class F>
Number ExactFixed(F value, int fractionDigits) {
    // Room for the largest double's 309 integer digits and the fraction; on the stack for the
    // usual few fractional digits, so that formatting a number allocates nothing.
    const size_t room = 360 + static_cast<size_t>(fractionDigits);
    char onStack[512];
    std::string onHeap;
    char* buffer = onStack;
    if (room > sizeof onStack) {
        onHeap.resize(room);
        buffer = onHeap.data();
    }
    auto result = std::to_chars(buffer, buffer + room, std::fabs(static_cast<double>(value)), std::chars_format::fixed,
                                fractionDigits);
    Number number = FromFixedText(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
    number.negative = std::signbit(value);
    number.floating = true;
    return number;
}

// The value rounded to a number of significant digits, ties to even.
template <class F>
Number Significant(F value, int significantDigits) {
    char buffer[64];
    // In scientific form the precision counts digits after the point, and one more stands before
    // it, hence significantDigits - 1.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific,
                                significantDigits - 1);
    Number number = FromScientificText(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
    number.negative = std::signbit(value);
    number.floating = true;
    return number;
}

// The shortest digits that read back as the same value.
template <class F>
Number Shortest(F value) {
    char buffer[64];
    // With no precision given, to_chars picks the shortest round-trip text. fabs keeps the type F,
    // so 0.1f yields the single digit 1 and not the long tail of its double value.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    Number number = FromScientificText(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
    number.negative = std::signbit(value);
    number.floating = true;
    return number;
}

Number FromInteger(uint64_t magnitude, bool negative) {
    Number number;
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    number.digits.assign(buffer, result.ptr);
    // Taken before the trailing zeros are stripped, so 1200 ends as "12" with scale 4.
    number.scale = static_cast<int>(number.digits.size());
    number.negative = negative;
    if (magnitude == 0) number.digits.clear();
    StripTrailingZeros(number);
    return number;
}

// Keeps `pos` digits and rounds halves away from zero on the digits themselves (custom formats).
void RoundHalfUp(Number& number, int pos) {
    // pos may be zero or negative when the value is small for the format. At 0 the first digit
    // still decides, so 0.5 can become 1; below 0 nothing is kept and the number becomes zero.
    int i = 0;
    int count = static_cast<int>(number.digits.size());
    while (i < pos && i < count) ++i;
    // Halves go up whatever the sign. With pos 3, "1996" steps back over both nines and raises the
    // 1, leaving "2" at the same scale, which reads as 2000 for scale 4.
    if (i == pos && i < count && number.digits[static_cast<size_t>(i)] >= '5') {
        while (i > 0 && number.digits[static_cast<size_t>(i - 1)] == '9') --i;
        if (i > 0) {
            number.digits[static_cast<size_t>(i - 1)]++;
        } else {
            // Every kept digit was a nine, or none was kept, so the carry makes a new leading
            // digit: 9.96 to one decimal is "996" with scale 1 and becomes "1" with scale 2, that
            // is 10.
            number.scale++;
            number.digits = "1";
            i = 1;
        }
    } else {
        while (i > 0 && number.digits[static_cast<size_t>(i - 1)] == '0') --i;
    }
    number.digits.resize(static_cast<size_t>(i));
    if (i == 0) {
        number.scale = 0;
        if (!number.floating) number.negative = false;  // integers have no negative zero
    }
}

// Trailing zeros are not stored, so places past the end read as '0'. This is what turns "12" with
// scale 4 back into 1200.
char DigitAt(const Number& number, size_t index) { return index < number.digits.size() ? number.digits[index] : '0'; }

// Integer part (grouped in threes when groupSeparator is set) and nMaxDigits fractional digits.
void AppendFixed(std::string& out, const Number& number, int nMaxDigits, const std::string* groupSeparator,
                 const std::string& decimalSeparator) {
    // Nothing is rounded here: digits beyond nMaxDigits are simply not written, so callers must
    // pass a number already rounded to that many places.
    int digPos = number.scale;
    size_t next = 0;
    if (digPos > 0) {
        for (int i = 0; i < digPos; ++i) {
            out += DigitAt(number, next++);
            int remaining = digPos - 1 - i;
            // A separator follows a digit when a multiple of three integer digits is still to
            // come: in 1234567 that is after the 1 and after the 4.
            if (groupSeparator && remaining > 0 && remaining % 3 == 0) out += *groupSeparator;
        }
    } else {
        out += '0';
    }
    if (nMaxDigits > 0) {
        out += decimalSeparator;
        // A negative scale means zeros between the point and the first digit: two of them for
        // 0.0012. The minimum keeps them within the requested places.
        if (digPos < 0) {
            int zeroes = std::min(-digPos, nMaxDigits);
            out.append(static_cast<size_t>(zeroes), '0');
            nMaxDigits -= zeroes;
        }
        while (nMaxDigits-- > 0) out += DigitAt(number, next++);
    }
}

// General format: positional unless the exponent is out of reach of nMaxDigits, then "d.dddE+XX".
void AppendGeneral(std::string& out, const Number& number, int nMaxDigits, const Culture& culture) {
    int digPos = number.scale;
    bool scientific = false;
    // With nMaxDigits 17, 1E+16 has scale 17 and stays positional while 1E+17 does not. At the
    // small end 0.0001 (scale -3) is positional and 0.00001 (scale -4) becomes "1E-05".
    if (digPos > nMaxDigits || digPos < -3) {
        // One digit goes before the point, and the true magnitude moves into the exponent, which
        // is still read from number.scale below.
        digPos = 1;
        scientific = true;
    }
    size_t next = 0;
    if (digPos > 0) {
        for (int i = 0; i < digPos; ++i) out += DigitAt(number, next++);
    } else {
        out += '0';
    }
    // The point appears only if a fraction follows, so 60 prints as "60". For 0.0001 the loop adds
    // three zeros before the digit.
    if (next < number.digits.size() || digPos < 0) {
        out += culture.NumberDecimalSeparator;
        for (; digPos < 0; ++digPos) out += '0';
        while (next < number.digits.size()) out += number.digits[next++];
    }
    if (scientific) {
        int exponent = number.scale - 1;
        out += 'E';
        out += exponent < 0 ? culture.NegativeSign : culture.PositiveSign;
        std::string exp = std::to_string(exponent < 0 ? -exponent : exponent);
        // The exponent has at least two digits, as in "E+05"; longer ones such as "E-100" are left
        // alone.
        if (exp.size() < 2) exp.insert(0, 2 - exp.size(), '0');
        out += exp;
    }
}

// Used for the standard 'P' format. A '%' in a custom format writes the bare symbol, with no space
// from the culture.
void AppendPercentSymbol(std::string& out, const Culture& culture) {
    if (culture.PercentSymbolSpaced) out += ' ';
    out += culture.PercentSymbol;
}

struct Standard {
    char letter = 0;     // upper case; 0 for a custom format
    int precision = -1;  // -1 when not given
};

// A letter followed by at most three digits is a standard format: "f2" gives 'F' and 2. Other
// shapes, such as "0.0", leave letter at 0 and go to FormatCustom. Unknown letters are still
// returned, so that the caller can report them.
Standard ParseStandard(std::string_view format) {
    Standard standard;
    if (format.empty()) {
        standard.letter = 'G';
        return standard;
    }
    char first = format.front();
    bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    // The length limit also keeps the precision at 999 or less, so the sum below cannot overflow.
    if (!letter || format.size() > 4) return standard;  // custom
    int precision = 0;
    for (char c : format.substr(1)) {
        if (c < '0' || c > '9') return standard;  // custom
        precision = precision * 10 + (c - '0');
    }
    standard.letter = static_cast<char>(first >= 'a' ? first - 'a' + 'A' : first);
    standard.precision = format.size() > 1 ? precision : -1;
    return standard;
}

// --- Custom formats ("+0;-0", "0.0", "#,0") -----------------------------------------------

// Start of section `section` (0, 1, 2) of a custom format; 0 when it is missing or empty.
size_t FindSection(std::string_view format, int section) {
    // Returning 0 for a missing section makes callers fall back to the first one. It is
    // unambiguous because a later section starts after at least one ';'.
    if (section == 0) return 0;
    size_t src = 0;
    while (src < format.size()) {
        char ch = format[src++];
        if (ch == '\'' || ch == '"') {
            // Semicolons inside quotes or after a backslash are literal text and do not end a
            // section. An unclosed quote runs to the end of the format.
            while (src < format.size() && format[src++] != ch) {
            }
        } else if (ch == '\\') {
            if (src < format.size()) ++src;
        } else if (ch == ';') {
            if (--section != 0) continue;
            // In "+0;-0" section 1 starts at index 3. In "0;;z" it is empty, so the result is 0
            // and negatives use the first section.
            if (src < format.size() && format[src] != ';') return src;
            return 0;
        }
    }
    return 0;
}

bool HasNegativeSection(std::string_view format) { return FindSection(format, 1) != 0; }

// Works in two passes. The loop picks a section, counts its placeholders, applies scaling and
// rounds; the second pass walks the same section and writes text. The number is a copy because
// both its scale and its digits change.
std::string FormatCustom(Number number, std::string_view format, const Culture& culture) {
    size_t section = 0;
    // decimalPos is the number of placeholders before the point, firstDigit the index of the first
    // '0' placeholder, and lastDigit one past the index of the last. All are reset per round,
    // since the loop may parse another section.
    int digitCount = 0, decimalPos = -1, firstDigit = 0x7FFFFFFF, lastDigit = 0, scaleAdjust = 0;
    bool thousandSeps = false;
    while (true) {
        digitCount = 0;
        decimalPos = -1;
        firstDigit = 0x7FFFFFFF;
        lastDigit = 0;
        scaleAdjust = 0;
        thousandSeps = false;
        int thousandPos = -1, thousandCount = 0;
        bool isZero = number.digits.empty();
        // Zero is tested before the sign, so a negative zero takes the third section, or the first
        // if there is none.
        section = FindSection(format, isZero ? 2 : number.negative ? 1 : 0);
        size_t src = section;
        while (src < format.size() && format[src] != ';') {
            char ch = format[src++];
            switch (ch) {
                case '#':
                    digitCount++;
                    break;
                case '0':
                    if (firstDigit == 0x7FFFFFFF) firstDigit = digitCount;
                    digitCount++;
                    lastDigit = digitCount;
                    break;
                case '.':
                    if (decimalPos < 0) decimalPos = digitCount;
                    break;
                case ',':
                    // A comma counts only after a placeholder and before the point; elsewhere it
                    // is ignored.
                    if (digitCount > 0 && decimalPos < 0) {
                        if (thousandPos >= 0) {
                            // Commas side by side add up: "0,," divides by a million.
                            if (thousandPos == digitCount) {
                                thousandCount++;
                                break;
                            }
                            // A comma at a new place shows that the earlier one stood between
                            // digits, so it meant grouping.
                            thousandSeps = true;
                        }
                        thousandPos = digitCount;
                        thousandCount = 1;
                    }
                    break;
                case '%':
                    // Multiplying by 100 is a shift of the decimal scale, so no digits are lost.
                    scaleAdjust += 2;
                    break;
                case '\'':
                case '"':
                    while (src < format.size() && format[src++] != ch) {
                    }
                    break;
                case '\\':
                    if (src < format.size()) ++src;
                    break;
                default:
                    break;
            }
        }
        if (decimalPos < 0) decimalPos = digitCount;
        if (thousandPos >= 0) {
            // Commas right before the point, or at the end of the digits, scale the value. In
            // "#,0" the comma is at 1 and decimalPos is 2, so it groups instead.
            if (thousandPos == decimalPos)
                scaleAdjust -= thousandCount * 3;  // "0," scales by a thousand
            else
                thousandSeps = true;
        }
        if (!number.digits.empty()) {
            number.scale += scaleAdjust;
            // Keeps the integer digits plus one per fractional placeholder. For 12.345 in "0.0"
            // that is 2 + 2 - 1 = 3, leaving "123", written as 12.3.
            RoundHalfUp(number, number.scale + digitCount - decimalPos);
            if (number.digits.empty()) {
                // Rounded to zero: the zero section applies, else the first one.
                size_t zeroSection = FindSection(format, 2);
                // For example -0.3 in "+0;-0" starts in the negative section, rounds to zero and
                // ends as "+0". The next round finds no digits and leaves the loop.
                if (zeroSection != section) {
                    section = zeroSection;
                    continue;  // NOTE: re-parse the chosen section; the number is zero now
                }
            }
        } else {
            if (!number.floating) number.negative = false;
            number.scale = 0;
        }
        break;
    }

    // From here both are places relative to the point, positive to its left and negative to its
    // right. "00.00" gives firstDigit 2 and lastDigit -2, the range in which zeros must be
    // written.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    // digPos is the place being written; it counts down and reaches 0 at the decimal point.
    int digPos = std::max(number.scale, decimalPos);
    // Positive when the number has more integer digits than the format has places, negative when
    // leading places have no digit to show.
    int adjust = number.scale - decimalPos;
    // The number of integer digits that will be written, forced zeros included, which bounds the
    // grouping: 5 gives 1 in "#,##0" but 4 in "0,000", hence "0,005".
    int numDigits = std::max(firstDigit, digPos + (adjust < 0 ? adjust : 0));

    std::string out;
    bool negativeSectionExists = HasNegativeSection(format);
    // With a negative section the sign is part of that section's text, never added.
    if (number.negative && section == 0 && number.scale != 0 && !negativeSectionExists) out += culture.NegativeSign;

    auto groupAfter = [&](int position) {
        if (thousandSeps && position > 1 && (position - 1) % 3 == 0 && position - 1 < numDigits)
            out += culture.NumberGroupSeparator;
    };
    size_t cur = 0;
    auto more = [&] { return cur < number.digits.size(); };
    bool decimalWritten = false;
    size_t src = section;
    while (src < format.size() && format[src] != ';') {
        char ch = format[src++];
        // 1234 in "0.0" has three digits too many, so "123" goes out at the first placeholder and
        // the placeholder itself writes the 4. Literal text before it stays in front.
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            // The number has more integer digits than the format has places: write them first.
            while (adjust > 0) {
                out += more() ? number.digits[cur++] : '0';
                groupAfter(digPos);
                digPos--;
                adjust--;
            }
        }
        switch (ch) {
            case '#':
            case '0': {
                char digit = 0;
                if (adjust < 0) {
                    adjust++;
                    // A place without a digit prints '0' from the first '0' placeholder on,
                    // otherwise nothing: 5 in "#00" gives "05".
                    digit = digPos <= firstDigit ? '0' : 0;
                } else {
                    // Once the digits run out, zeros continue only as far as the last '0'
                    // placeholder: 1.5 in "0.00#" gives "1.50".
                    digit = more() ? number.digits[cur++] : digPos > lastDigit ? '0' : 0;
                }
                if (digit != 0) {
                    out += digit;
                    groupAfter(digPos);
                }
                digPos--;
                break;
            }
            case '.':
                if (digPos != 0 || decimalWritten) break;
                // Written if a '0' placeholder after the point forces a digit or if digits remain,
                // so 3 in "0.#" is "3" without a dangling separator.
                if (lastDigit < 0 || (decimalPos < digitCount && more())) {
                    out += culture.NumberDecimalSeparator;
                    decimalWritten = true;
                }
                break;
            case '%':
                out += culture.PercentSymbol;
                break;
            // Commas had their effect in the first pass and print nothing.
            case ',':
                break;
            case '\'':
            case '"':
                while (src < format.size() && format[src] != ch) out += format[src++];
                if (src < format.size()) ++src;
                break;
            case '\\':
                if (src < format.size()) out += format[src++];
                break;
            default:
                out += ch;
                break;
        }
    }
    // Scale 0 also covers values from 0.1 up to 1, so -0.5 gets its sign here too. Waiting for the
    // finished text means that -0.3 in "#" stays empty instead of becoming a lone minus.
    if (number.negative && section == 0 && number.scale == 0 && !out.empty() && !negativeSectionExists)
        out.insert(0, culture.NegativeSign);  // a negative value that rounds to zero keeps its sign ("-0")
    return out;
}

void LogBadFormat(std::string_view format, const char* what) {
    Log::Error(std::string("[Format] Format \"").append(format).append("\" is not valid for ").append(what) +
               "; the default format is used.");
}

// Standard formats shared by floating-point values and integers, given the digits already rounded
// (floating point) or exact (integers).
std::string FormatStandardNumber(const Number& number, char letter, int precision, const Culture& culture) {
    std::string out;
    switch (letter) {
        case 'F':
            if (number.negative) out += culture.NegativeSign;
            // The null group separator turns grouping off, which is the sole difference between
            // 'F' and 'N'.
            AppendFixed(out, number, precision, nullptr, culture.NumberDecimalSeparator);
            break;
        case 'N':
            if (number.negative) out += culture.NegativeSign;
            AppendFixed(out, number, precision, &culture.NumberGroupSeparator, culture.NumberDecimalSeparator);
            break;
        case 'P':
            if (number.negative) out += culture.NegativeSign;
            AppendFixed(out, number, precision, &culture.NumberGroupSeparator, culture.NumberDecimalSeparator);
            AppendPercentSymbol(out, culture);
            break;
        default:
            break;
    }
    return out;
}

template <class F>
std::string FormatFloating(F value, std::string_view format, const Culture& culture) {
    constexpr bool isFloat = std::is_same_v<F, float>;
    // NaN and the infinities have no digits, so they must leave before any conversion, whatever
    // the format says.
    if (std::isnan(value)) return culture.NaNSymbol;
    if (std::isinf(value)) return value > 0 ? culture.PositiveInfinitySymbol : culture.NegativeInfinitySymbol;

    Standard standard = ParseStandard(format);
    // Custom formats see 7 or 15 significant digits, which hides binary noise: 0.1 + 0.2 enters as
    // 0.3. FormatCustom then rounds those digits again to its own places.
    if (standard.letter == 0) return FormatCustom(Significant(value, isFloat ? 7 : 15), format, culture);

    int precision = standard.precision;
    switch (standard.letter) {
        case 'F':
        case 'N': {
            if (precision < 0) precision = 2;
            return FormatStandardNumber(ExactFixed(value, precision), standard.letter, precision, culture);
        }
        case 'P': {
            if (precision < 0) precision = 2;
            // x 100 on the decimal digits, not in binary, so nothing is lost on the way.
            Number number = ExactFixed(value, precision + 2);
            // 0.1234 at four places is "1234" with scale 0; scale 2 makes it 12.34. Zero must keep
            // scale 0, or it would print extra integer zeros.
            if (!number.digits.empty()) number.scale += 2;
            return FormatStandardNumber(number, 'P', precision, culture);
        }
        case 'G':
        case 'R':
            break;
        default:
            // After the message the value prints in its shortest form, and any precision given
            // with the unknown letter is ignored.
            LogBadFormat(format, "a floating-point value");
            break;
    }
    std::string out;
    Number number;
    int nMaxDigits;
    // "G0", plain "G" and 'R' with or without a precision all take the shortest form instead.
    if (standard.letter == 'G' && precision > 0) {
        number = Significant(value, precision);
        nMaxDigits = precision;
    } else {
        number = Shortest(value);
        // Positional up to the round-trip digit count (9 for float, 17 for double), so short values
        // stay readable ("-60", not "-6E+01"), as the runtime does.
        nMaxDigits = std::max(static_cast<int>(number.digits.size()), isFloat ? 9 : 17);
    }
    if (number.negative) out += culture.NegativeSign;
    AppendGeneral(out, number, nMaxDigits, culture);
    return out;
}

}  // namespace

std::string ToString(double value, std::string_view format, const Culture& culture) {
    return FormatFloating(value, format, culture);
}

// A separate overload keeps the value a float, so the digit limits and the shortest text are those
// of float.
std::string ToString(float value, std::string_view format, const Culture& culture) {
    return FormatFloating(value, format, culture);
}

std::string ToString(bool value, const Culture& culture) { return value ? culture.TrueString : culture.FalseString; }

namespace FormatDetail {

// Taking the magnitude unsigned and the sign apart lets the lowest int64_t through, whose
// magnitude does not fit a signed 64-bit value.
std::string FormatInteger(uint64_t magnitude, bool negative, std::string_view format, const Culture& culture) {
    Standard standard = ParseStandard(format);
    Number number = FromInteger(magnitude, negative);
    if (standard.letter == 0) return FormatCustom(number, format, culture);
    int precision = standard.precision;
    switch (standard.letter) {
        case 'F':
        case 'N':
            return FormatStandardNumber(number, standard.letter, precision < 0 ? 2 : precision, culture);
        case 'P':
            // A shift by two places multiplies by 100, so 5 prints as 500 percent; zero keeps its
            // scale of 0.
            if (!number.digits.empty()) number.scale += 2;
            return FormatStandardNumber(number, 'P', precision < 0 ? 2 : precision, culture);
        case 'D':
        case 'G':
        case 'R':
            break;
        default:
            LogBadFormat(format, "an integer");
            break;
    }
    // 'D', 'G', 'R' and rejected letters write the full digits directly; a precision has an effect
    // only with 'D'.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    std::string digits(buffer, result.ptr);
    std::string out;
    if (negative) out += culture.NegativeSign;
    // The sign is not counted in the width: with "D5", 42 gives "00042" and -42 gives "-00042".
    if (standard.letter == 'D' && precision > static_cast<int>(digits.size()))
        out.append(static_cast<size_t>(precision) - digits.size(), '0');
    out += digits;
    return out;
}

}  // namespace FormatDetail

}  // namespace Engine
