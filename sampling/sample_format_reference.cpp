#include "sampling/sample_format_reference.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace sampling {
namespace {

constexpr int kSignificantDigits = 18;
constexpr int kDecimals = 10;
// At or above 2^119 and below 1.6e-35 the fixed form gives way to the exponent form.
constexpr double kExponentFormAbove = 0x1p119;
constexpr double kExponentFormBelow = 1.6e-35;

// The value's first 18 significant digits and the power of ten of the first one.
struct Significand {
  std::array<char, kSignificantDigits> digits;
  int exponent;
};

Significand SignificantDigits(double magnitude) {
  // "d.ddddddddddddddddde+NNN": 18 significant digits, correctly rounded.
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                    std::chars_format::scientific, kSignificantDigits - 1);
  Significand s{};
  s.digits[0] = text[0];
  for (int i = 1; i < kSignificantDigits; ++i) s.digits[i] = text[i + 1];
  const char* e = text.data() + kSignificantDigits + 2;  // after "e"
  std::from_chars(*e == '+' ? e + 1 : e, result.ptr, s.exponent);
  return s;
}

void AppendExponentForm(std::string& out, bool negative, double magnitude) {
  Significand s = SignificantDigits(magnitude);
  int first = s.digits[0] - '0';
  int second = s.digits[1] - '0';
  int exponent = s.exponent;
  if (s.digits[2] >= '5' && ++second == 10) {
    second = 0;
    if (++first == 10) {
      first = 1;
      ++exponent;
    }
  }
  out += negative ? '-' : ' ';
  out += static_cast<char>('0' + first);
  out += '.';
  out += static_cast<char>('0' + second);
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  const int e = std::abs(exponent);
  out += static_cast<char>('0' + e / 1000 % 10);
  out += static_cast<char>('0' + e / 100 % 10);
  out += static_cast<char>('0' + e / 10 % 10);
  out += static_cast<char>('0' + e % 10);
}

}  // namespace

void AppendSampleReference(std::string& out, double value) {
  const bool negative = value < 0.0;
  const double magnitude = std::fabs(value);
  if (std::isnan(value)) {
    out += "NAN";
    return;
  }
  if (std::isinf(value)) {
    out += negative ? "-INF" : "INF";
    return;
  }
  if (magnitude >= kExponentFormAbove || (magnitude != 0.0 && magnitude < kExponentFormBelow)) {
    AppendExponentForm(out, negative, magnitude);
    return;
  }

  // digit[k] holds the digit of 10^(top - k), for the positions down to 10^-11.
  std::array<char, 64> digit{};
  int top = 0;
  if (magnitude != 0.0) {
    const Significand s = SignificantDigits(magnitude);
    top = s.exponent > 0 ? s.exponent : 0;
    for (int i = 0; i < kSignificantDigits; ++i) {
      const int k = top - (s.exponent - i);
      if (k >= 0 && k < static_cast<int>(digit.size()))
        digit[k] = static_cast<char>(s.digits[i] - '0');
    }
  }
  const int count = top + 1 + kDecimals;  // positions 10^top .. 10^-10
  // Half away from zero at the tenth decimal.
  bool carry = digit[count] >= 5;
  for (int k = count - 1; carry && k >= 0; --k) {
    carry = ++digit[k] == 10;
    if (carry) digit[k] = 0;
  }
  if (negative) out += '-';
  if (carry) out += '1';
  for (int k = 0; k < count; ++k) {
    if (k == top + 1) out += '.';
    out += static_cast<char>('0' + digit[k]);
  }
}

std::string FormatSampleReference(double value) {
  std::string out;
  AppendSampleReference(out, value);
  return out;
}

}  // namespace sampling
