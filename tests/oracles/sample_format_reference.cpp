#include "oracles/sample_format_reference.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "sample_format_exponent.h"

namespace sampling {
namespace {

constexpr int kSignificantDigits = 18;
constexpr int kDecimals = 10;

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

}  // namespace

void AppendSampleReference(std::string& out, double value) {
  const bool negative = value < 0.0;
  const double magnitude = std::fabs(value);
  if (!IsFixedFormMagnitude(magnitude)) {
    char text[10];
    out.append(text, WriteSampleExponentForm(text, value));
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
