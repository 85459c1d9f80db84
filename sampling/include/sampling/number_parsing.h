#pragma once

#include <cstdint>
#include <string_view>

namespace sampling {

// Strict, locale-independent conversion of a whole text to a double: spaces around
// the number, an optional sign, digits with an optional decimal separator (the one of
// LocaleSettings) and an optional exponent. Gives 0 and false on any failure; a
// magnitude beyond the double range fails, one below it becomes 0 or subnormal.
bool TryParseFloat(std::string_view text, double& value);

// Whole-text conversion to a 32-bit signed integer: leading spaces, an optional sign,
// then decimal digits in range or a hexadecimal 32-bit pattern after "$", "x", "X",
// "0x" or "0X". Nothing may follow. value receives the partial value on failure.
bool TryParseInteger(std::string_view text, std::int32_t& value);

}  // namespace sampling
