#pragma once

#include <cstdint>
#include <string_view>

namespace sampling {

// Strict, locale-independent conversion of a whole text to a double: spaces around
// the number, an optional sign, digits with an optional decimalSeparator and an
// optional exponent. Gives 0 and false on any failure; a magnitude beyond the double
// range fails, one below it becomes 0 or subnormal.
bool TryParseFloat(std::string_view text, char decimalSeparator, double& value);

// How every number that a user types or an instance holds is read: written with "."
// or "," as its decimal separator, whichever the user's is (NormalizeDecimalSeparator,
// then TryParseFloat). A number that also groups its digits fails.
bool TryParseFloatEitherSeparator(std::string_view text, char decimalSeparator, double& value);

// Whole-text conversion to a 32-bit signed integer: leading spaces, an optional sign,
// then decimal digits in range or a hexadecimal 32-bit pattern after "$", "x", "X",
// "0x" or "0X". Nothing may follow. value receives the partial value on failure.
bool TryParseInteger(std::string_view text, std::int32_t& value);

}  // namespace sampling
