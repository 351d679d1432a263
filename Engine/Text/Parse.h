#pragma once
// Parse: reading numbers from text in the invariant culture, reporting failure instead of throwing.
//
// Accepted: leading and trailing white space, one leading sign ("+" or "-"), digits, and for the
// floating-point forms a decimal point (".") and an exponent ("1e-3", "-33.5E0"). Rejected: empty
// text, group separators, a decimal comma, trailing characters, "NaN" and "Infinity" (a NaN must
// never reach the game's rules) and values beyond the type's range. A value too small to
// represent reads as zero. On failure `value` is left unchanged.

#include <cstdint>
#include <string_view>

namespace Engine {

bool TryParseDouble(std::string_view text, double& value);
bool TryParseFloat(std::string_view text, float& value);
bool TryParseInt(std::string_view text, int& value);
bool TryParseInt64(std::string_view text, int64_t& value);

}  // namespace Engine
