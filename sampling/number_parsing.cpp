/*
 * Parses decimal floats with a caller-given separator, and 32-bit integers. Both allow ASCII
 * spaces and a sign before the number, and floats also allow spaces after it. A float's parts are
 * checked by hand, rebuilt as a plain ASCII string and read by std::from_chars. When that result
 * is out of range, a value that underflows becomes a signed zero and one that overflows fails.
 * Integers are read as decimal with range checks, or after $, x, X or 0x as up to eight hex digits
 * forming a bit pattern. Each parser sets value to zero first.
 */
#include "sampling/number_parsing.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "sampling/text_utils.h"

namespace sampling {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::size_t SkipSpaces(std::string_view text, std::size_t pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  return pos;
}

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

// Decimal exponent of the leading non-zero digit, for telling underflow from overflow.
long long LeadingExponent(std::string_view intDigits, std::string_view fracDigits,
                          long long exponent) {
  // For example "012" with exponent 3 (12e3) gives 3 + 2 - 1 = 4, as 1.2e4 has; with no non-zero
  // integer digit, "003" after the separator and exponent 0 gives -3.
  const std::size_t firstInt = intDigits.find_first_not_of('0');
  if (firstInt != std::string_view::npos) {
    return exponent + static_cast<long long>(intDigits.size() - firstInt) - 1;
  }
  const std::size_t firstFrac = fracDigits.find_first_not_of('0');
  return exponent - static_cast<long long>(firstFrac) - 1;
}

}  // namespace

bool TryParseFloat(std::string_view text, char separator, double& value) {
  value = 0.0;
  std::size_t pos = SkipSpaces(text, 0);
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::size_t intStart = pos;
  pos = SkipDigits(text, pos);
  const std::string_view intDigits = text.substr(intStart, pos - intStart);
  std::string_view fracDigits;
  bool hasSeparator = false;
  if (pos < text.size() && text[pos] == separator) {
    hasSeparator = true;
    const std::size_t fracStart = ++pos;
    pos = SkipDigits(text, pos);
    fracDigits = text.substr(fracStart, pos - fracStart);
  }
  // The text needs an integer digit or the separator, so "e5" and "-" fail.
  if (intDigits.empty() && !hasSeparator) return false;
  std::string_view exponentDigits;
  bool negativeExponent = false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      negativeExponent = text[pos] == '-';
      ++pos;
    }
    const std::size_t expStart = pos;
    pos = SkipDigits(text, pos);
    exponentDigits = text.substr(expStart, pos - expStart);
  }
  // Only spaces may follow; any other trailing character fails.
  if (SkipSpaces(text, pos) != text.size()) return false;

  // A canonical ASCII form that std::from_chars reads the same in every locale.
  std::string canonical;
  canonical.reserve(intDigits.size() + fracDigits.size() + exponentDigits.size() + 5);
  if (negative) canonical += '-';
  // A missing integer part is written as 0, so ",5" with ',' as separator becomes "0.5".
  canonical += intDigits.empty() ? std::string_view("0") : intDigits;
  if (!fracDigits.empty()) {
    canonical += '.';
    canonical += fracDigits;
  }
  // Leading exponent zeros are dropped, and an all-zero exponent is left out.
  const std::size_t firstExpDigit = exponentDigits.find_first_not_of('0');
  const bool zeroExponent = firstExpDigit == std::string_view::npos;
  if (!zeroExponent) {
    canonical += negativeExponent ? "e-" : "e";
    canonical += exponentDigits.substr(firstExpDigit);
  }

  double parsed = 0.0;
  const auto [end, ec] =
      std::from_chars(canonical.data(), canonical.data() + canonical.size(), parsed);
  if (ec == std::errc() && end == canonical.data() + canonical.size()) {
    value = parsed;
    return true;
  }
  if (ec != std::errc::result_out_of_range) return false;
  // Out of range: below the smallest subnormal reads as zero, beyond the largest fails.
  long long exponent = 0;
  if (!zeroExponent) {
    const std::string_view significant = exponentDigits.substr(firstExpDigit);
    // Beyond 18 digits the exponent alone decides, whatever the mantissa's length.
    exponent = significant.size() > 18 ? 1'000'000'000'000'000'000LL : 0;
    if (exponent == 0)
      std::from_chars(significant.data(), significant.data() + significant.size(), exponent);
    if (negativeExponent) exponent = -exponent;
  }
  // For example "1e-400" gives -400 and reads as 0, while "1e400" gives 400 and fails.
  if (LeadingExponent(intDigits, fracDigits, exponent) < 0) {
    value = negative ? -0.0 : 0.0;
    return true;
  }
  return false;
}

bool TryParseFloatEitherSeparator(std::string_view text, char decimalSeparator, double& value) {
  return TryParseFloat(NormalizeDecimalSeparator(text, decimalSeparator), decimalSeparator, value);
}

bool TryParseInteger(std::string_view text, std::int32_t& value) {
  value = 0;
  std::size_t pos = SkipSpaces(text, 0);
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  bool hex = false;
  if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
    hex = true;
    ++pos;
  } else if (pos + 1 < text.size() && text[pos] == '0' &&
             (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    hex = true;
    pos += 2;
  }
  if (pos >= text.size()) return false;

  if (hex) {
    std::uint32_t pattern = 0;
    for (; pos < text.size(); ++pos) {
      const int digit = HexDigitValue(text[pos]);
      // A pattern above 0x0FFFFFFF would lose bits in the shift, so a ninth significant digit
      // fails; "FFFFFFFF" reads as -1 and "-x10" as -16.
      if (digit < 0 || pattern > 0x0FFFFFFFu) return false;
      pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
      value = static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
    }
    return true;
  }

  // Accumulate as a negative number so that -2147483648 fits.
  std::int64_t magnitude = 0;
  // The magnitude is kept in 64 bits and checked after each digit against 2^31 for a negative
  // number and 2^31 - 1 otherwise, so "-2147483648" reads and "2147483648" fails.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  for (; pos < text.size(); ++pos) {
    // Unlike floats, trailing spaces fail here.
    if (!IsDigit(text[pos])) return false;
    magnitude = magnitude * 10 + (text[pos] - '0');
    if (magnitude > limit) return false;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  }
  return true;
}

}  // namespace sampling
