#include "sampling/text/number_parsing.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "sampling/text/text_utils.h"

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

// A text that the number grammar accepts, taken apart; the views point into the text.
struct DecimalParts {
  bool negative = false;
  std::string_view intDigits;
  std::string_view fracDigits;
  bool negativeExponent = false;
  std::string_view exponentDigits;  // without leading zeros: empty for the exponent 0
};

// The grammar: any spaces, an optional sign, digits, optionally the separator and more
// digits (digits or the separator must be there), optionally "e" or "E" with an
// optional sign and digits (no digits is the exponent 0), any spaces, nothing else.
bool MatchDecimal(std::string_view text, char separator, DecimalParts& parts) {
  std::size_t pos = SkipSpaces(text, 0);
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    parts.negative = text[pos] == '-';
    ++pos;
  }
  const std::size_t intStart = pos;
  pos = SkipDigits(text, pos);
  parts.intDigits = text.substr(intStart, pos - intStart);
  bool hasSeparator = false;
  if (pos < text.size() && text[pos] == separator) {
    hasSeparator = true;
    const std::size_t fracStart = ++pos;
    pos = SkipDigits(text, pos);
    parts.fracDigits = text.substr(fracStart, pos - fracStart);
  }
  if (parts.intDigits.empty() && !hasSeparator) return false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      parts.negativeExponent = text[pos] == '-';
      ++pos;
    }
    const std::size_t expStart = pos;
    pos = SkipDigits(text, pos);
    const std::string_view digits = text.substr(expStart, pos - expStart);
    const std::size_t first = digits.find_first_not_of('0');
    if (first != std::string_view::npos) parts.exponentDigits = digits.substr(first);
  }
  return SkipSpaces(text, pos) == text.size();
}

// The number in a canonical ASCII form that std::from_chars reads the same in every
// locale.
std::string CanonicalForm(const DecimalParts& parts) {
  std::string canonical;
  canonical.reserve(parts.intDigits.size() + parts.fracDigits.size() + parts.exponentDigits.size() +
                    5);
  if (parts.negative) canonical += '-';
  canonical += parts.intDigits.empty() ? std::string_view("0") : parts.intDigits;
  if (!parts.fracDigits.empty()) {
    canonical += '.';
    canonical += parts.fracDigits;
  }
  if (!parts.exponentDigits.empty()) {
    canonical += parts.negativeExponent ? "e-" : "e";
    canonical += parts.exponentDigits;
  }
  return canonical;
}

// Decimal exponent of the leading non-zero digit, for telling underflow from overflow.
// Beyond 18 digits the written exponent alone decides, whatever the mantissa's length.
long long LeadingExponent(const DecimalParts& parts) {
  const std::string_view written = parts.exponentDigits;
  long long exponent = 0;
  if (written.size() > 18) {
    exponent = 1'000'000'000'000'000'000LL;
  } else {
    std::from_chars(written.data(), written.data() + written.size(), exponent);
  }
  if (parts.negativeExponent) exponent = -exponent;
  const std::size_t firstInt = parts.intDigits.find_first_not_of('0');
  if (firstInt != std::string_view::npos) {
    return exponent + static_cast<long long>(parts.intDigits.size() - firstInt) - 1;
  }
  const std::size_t firstFrac = parts.fracDigits.find_first_not_of('0');
  return exponent - static_cast<long long>(firstFrac) - 1;
}

// At most 15 digits and no exponent: the digits as an integer and the power of ten of
// the decimals are both exact doubles, so their quotient, rounded once, is the nearest
// double. False for any other number.
bool ConvertShortDecimal(const DecimalParts& parts, double& value) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  constexpr std::size_t kMostDigits = 15;  // below 2^53
  if (!parts.exponentDigits.empty() ||
      parts.intDigits.size() + parts.fracDigits.size() > kMostDigits) {
    return false;
  }
  std::uint64_t digits = 0;
  for (const char c : parts.intDigits) digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
  for (const char c : parts.fracDigits) digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
  const double magnitude = static_cast<double>(digits) / kPowersOfTen[parts.fracDigits.size()];
  value = parts.negative ? -magnitude : magnitude;
  return true;
}

// The nearest double: below the smallest subnormal reads as zero, beyond the largest
// double fails. value is set only on success.
bool ConvertDecimal(const DecimalParts& parts, double& value) {
  if (ConvertShortDecimal(parts, value)) return true;
  const std::string canonical = CanonicalForm(parts);
  double parsed = 0.0;
  const auto [end, ec] =
      std::from_chars(canonical.data(), canonical.data() + canonical.size(), parsed);
  if (ec == std::errc() && end == canonical.data() + canonical.size()) {
    value = parsed;
    return true;
  }
  if (ec != std::errc::result_out_of_range || LeadingExponent(parts) >= 0) return false;
  value = parts.negative ? -0.0 : 0.0;
  return true;
}

}  // namespace

bool TryParseFloat(std::string_view text, char separator, double& value) {
  value = 0.0;
  DecimalParts parts;
  return MatchDecimal(text, separator, parts) && ConvertDecimal(parts, value);
}

bool TryParseFloatEitherSeparator(std::string_view text, char decimalSeparator, double& value) {
  // Most numbers hold nothing to replace: read them where they stand.
  const char other = decimalSeparator == '.' ? ',' : '.';
  if (text.find(other) == std::string_view::npos) {
    return TryParseFloat(text, decimalSeparator, value);
  }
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
      if (digit < 0 || pattern > 0x0FFFFFFFu) return false;
      pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
      value = static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
    }
    return true;
  }

  // The magnitude in 64 bits, so that that of -2147483648 fits.
  std::int64_t magnitude = 0;
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  for (; pos < text.size(); ++pos) {
    if (!IsDigit(text[pos])) return false;
    magnitude = magnitude * 10 + (text[pos] - '0');
    if (magnitude > limit) return false;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  }
  return true;
}

}  // namespace sampling
