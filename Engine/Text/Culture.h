#pragma once
// Culture: the number and text conventions that formatting uses (decimal and group separators,
// signs, percent pattern, the texts of true and false).
//
// Screen texts and log lines use `Culture::Current()`; every request to a web service and every
// parse of an answer uses `Culture::Invariant()` (a point as decimal separator, "," between
// thousands), so a device language can never change what goes over the wire.
// The current culture is process-wide and meant to be set at start-up (or by a test).

#include <string>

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
};

}  // namespace Engine
