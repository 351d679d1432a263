#pragma once
// Format: number-to-text conversion and composite formatting as the game's texts are written.
//
// `ToString(value, format, culture)` understands the standard formats "F<n>" (fixed), "N<n>"
// (fixed with group separators), "P<n>" (percent: x 100, "50 %"), "D<n>" (integers, zero-padded),
// "G"/"G<n>"/"R" and no format (shortest text that reads back to the same value, with "1E-05"
// style exponents), and custom formats built from "0", "#", ".", ",", "%", quoted literals and up
// to three ";" sections ("+0;-0", "0.0", "#,0").
//
// Rounding follows the runtime the game was written for: standard formats round the exact binary
// value to the nearest digit, ties to even (2.5 "F0" -> "2", 0.125 "F2" -> "0.12", 0.375 "F2" ->
// "0.38"), and keep the sign of a negative value that rounds to zero ("-0.00"); custom formats first
// take 15 significant digits (7 for float) and then round halves away from zero (0.25 "0.0" -> "0.3").
//
// `Format("{0} of {1:F2}", a, b)` is composite formatting with the current culture: "{index}",
// "{index:format}", "{index,alignment}", "{{" and "}}". `FormatInvariant` uses the invariant culture
// (web requests, files). Arguments: integers, float, double, bool, strings, enumerations (through
// the `ToString(value)` found next to the enumeration) and types with a `ToString()` member.
// A malformed composite text is logged as an error and the bad part is copied through unchanged.

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "Engine/Text/Culture.h"

namespace Engine {

std::string ToString(double value, std::string_view format = {}, const Culture& culture = Culture::Current());
std::string ToString(float value, std::string_view format = {}, const Culture& culture = Culture::Current());
std::string ToString(bool value, const Culture& culture = Culture::Current());

namespace FormatDetail {
std::string FormatInteger(uint64_t magnitude, bool negative, std::string_view format, const Culture& culture);

template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
                  !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;
}  // namespace FormatDetail

template <FormatDetail::Integer I>
std::string ToString(I value, std::string_view format = {}, const Culture& culture = Culture::Current()) {
    if constexpr (std::is_signed_v<I>) {
        bool negative = value < 0;
        // Negate in unsigned arithmetic so that the most negative value works too.
        uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        return FormatDetail::FormatInteger(magnitude, negative, format, culture);
    } else {
        return FormatDetail::FormatInteger(static_cast<uint64_t>(value), false, format, culture);
    }
}

namespace FormatDetail {

// One argument of a composite format, converted without allocating for numbers.
struct Arg {
    enum class Kind { Signed, Unsigned, Float, Double, Bool, Text };
    Kind kind = Kind::Text;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0.0;
    float f = 0.0f;
    bool b = false;
    std::string_view text;
};

template <class T>
concept HasMemberToString = requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string>;
};

template <class T>
concept HasFreeToString = requires(const T& value) {
    { ToString(value) } -> std::convertible_to<std::string>;
};

template <class T>
Arg MakeArg(const T& value, std::string& scratch) {
    using U = std::remove_cvref_t<T>;
    Arg arg;
    if constexpr (std::same_as<U, bool>) {
        arg.kind = Arg::Kind::Bool;
        arg.b = value;
    } else if constexpr (std::same_as<U, char>) {
        scratch.assign(1, value);
        arg.text = scratch;
    } else if constexpr (Integer<U> && std::is_signed_v<U>) {
        arg.kind = Arg::Kind::Signed;
        arg.i = static_cast<int64_t>(value);
    } else if constexpr (Integer<U>) {
        arg.kind = Arg::Kind::Unsigned;
        arg.u = static_cast<uint64_t>(value);
    } else if constexpr (std::same_as<U, float>) {
        arg.kind = Arg::Kind::Float;
        arg.f = value;
    } else if constexpr (std::same_as<U, double>) {
        arg.kind = Arg::Kind::Double;
        arg.d = value;
    } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
        arg.text = value ? std::string_view(value) : std::string_view();
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
        arg.text = std::string_view(value);
    } else if constexpr (HasMemberToString<U>) {
        scratch = value.ToString();
        arg.text = scratch;
    } else if constexpr (HasFreeToString<U>) {
        scratch = ToString(value);
        arg.text = scratch;
    } else {
        static_assert(HasFreeToString<U>, "Engine::Format: no ToString for this argument type");
    }
    return arg;
}

// Appends the formatted text to `out`.
void AppendComposite(std::string& out, const Culture& culture, std::string_view composite, std::span<const Arg> args);

template <class... T>
void ComposeInto(std::string& out, const Culture& culture, std::string_view composite, const T&... values) {
    out.clear();
    if constexpr (sizeof...(T) == 0) {
        AppendComposite(out, culture, composite, {});
    } else {
        std::string scratch[sizeof...(T)];
        size_t index = 0;
        const Arg args[] = {MakeArg(values, scratch[index++])...};
        AppendComposite(out, culture, composite, args);
    }
}

template <class... T>
std::string Compose(const Culture& culture, std::string_view composite, const T&... values) {
    std::string out;
    // NOTE: no room reserved for the arguments: a short result (a clock on screen, redrawn every
    // frame) then stays in the string's own buffer and allocates nothing.
    out.reserve(composite.size());
    ComposeInto(out, culture, composite, values...);
    return out;
}

}  // namespace FormatDetail

// Composite formatting with the current culture (screen texts, log lines).
template <class... T>
std::string Format(std::string_view composite, const T&... values) {
    return FormatDetail::Compose(Culture::Current(), composite, values...);
}

// Composite formatting with the current culture into `out`, replacing what it held and keeping
// its storage: a text formatted again and again (a label's) allocates nothing once `out` has
// grown to its size, as long as each argument's own text is short.
template <class... T>
void FormatInto(std::string& out, std::string_view composite, const T&... values) {
    FormatDetail::ComposeInto(out, Culture::Current(), composite, values...);
}

// Composite formatting with a given culture.
template <class... T>
std::string Format(const Culture& culture, std::string_view composite, const T&... values) {
    return FormatDetail::Compose(culture, composite, values...);
}

// Composite formatting with the invariant culture (web requests, files, parsing round trips).
template <class... T>
std::string FormatInvariant(std::string_view composite, const T&... values) {
    return FormatDetail::Compose(Culture::Invariant(), composite, values...);
}

}  // namespace Engine
