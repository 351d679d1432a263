#pragma once
// Culture: the number and text conventions that formatting uses (decimal and group separators,
// signs, percent pattern, the texts of true and false).
//
// Screen texts and log lines use `Culture::Current()`; every request to a web service and every
// parse of an answer uses `Culture::Invariant()` (a point as decimal separator, "," between
// thousands), so a device language can never change what goes over the wire.
// The current culture is process-wide and meant to be set at start-up (or by a test); the
// application sets it from the process locale (FromEnvironment). Only the number separators come
// from the locale: the C library's own locale is never changed, so nothing that parses or writes
// through it (strtod, printf, streams) can vary with the device.

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

struct Culture {
    std::string Name;  // "" for the invariant culture
    std::string NumberDecimalSeparator = ".";
    std::string NumberGroupSeparator = ",";
    std::string NegativeSign = "-";
    std::string PositiveSign = "+";
    std::string PercentSymbol = "%";
    bool PercentSymbolSpaced = true;  // "50 %" rather than "50%"
    std::string TrueString = "True";
    std::string FalseString = "False";
    std::string NaNSymbol = "NaN";
    std::string PositiveInfinitySymbol = "Infinity";
    std::string NegativeInfinitySymbol = "-Infinity";

    static const Culture& Invariant();
    static const Culture& Current();  // the invariant culture until SetCurrent
    static void SetCurrent(const Culture& culture);
    // A sample culture with "," as decimal and "." as group separator (as in German), for tests.
    static Culture CommaDecimal();

    // The culture of a locale's numbers (its decimal and group separators), named as in
    // LANG ("de_DE.UTF-8"); "C", "POSIX" and their encodings ("C.UTF-8") are the invariant culture. None when the
    // locale is unknown or not installed, named by a path, or its separators are not UTF-8 text.
    static std::optional<Culture> FromLocale(std::string_view localeName);
    // The locale the environment chooses for numbers: LC_ALL, else LC_NUMERIC, else LANG, the
    // first that is set and not empty ("" when none is, which is the C locale).
    static std::string EnvironmentLocaleName();
    // The culture of that locale; the invariant culture, with one warning, when it is unknown
    // or not installed.
    static Culture FromEnvironment();
};

}  // namespace Engine
