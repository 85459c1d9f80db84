/*
 * Writes the exponent form of a sample. std::to_chars gives the magnitude's first 18 significant
 * digits, correctly rounded, and the first three are read from that text. The third digit rounds
 * the second half up, carrying into the first digit and the exponent when needed.
 */
#include "sample_format_exponent.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace sampling {
namespace {

// The first three of a magnitude's first 18 significant digits, which std::to_chars
// rounds correctly, and the power of ten of the first one.
struct LeadingDigits {
  int first;
  int second;
  int third;
  int exponent;
};

LeadingDigits RoundedLeadingDigits(double magnitude) {
  // "d.ddddddddddddddddde+NNN": 18 significant digits.
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                    std::chars_format::scientific, 17);
  LeadingDigits d{text[0] - '0', text[2] - '0', text[3] - '0', 0};
  // Index 20 holds the exponent's sign: the first digit, the point and 17 more digits fill indexes
  // 0 to 18, and 'e' is index 19. std::from_chars accepts a leading '-' but not '+', so a '+' is
  // skipped.
  const char* e = text.data() + 20;  // after "e"
  std::from_chars(*e == '+' ? e + 1 : e, result.ptr, d.exponent);
  return d;
}

char* Copy(char* out, const char* text) {
  const std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return out + length;
}

}  // namespace

char* WriteSampleExponentForm(char* out, double value) {
  const bool negative = value < 0.0;
  if (std::isnan(value)) return Copy(out, "NAN");
  if (std::isinf(value)) return Copy(out, negative ? "-INF" : "INF");
  const LeadingDigits d = RoundedLeadingDigits(std::fabs(value));
  int first = d.first;
  int second = d.second;
  int exponent = d.exponent;
  // Half up on the third digit, e.g. 9.96e+4: the second digit becomes 10, so 0, and the first
  // becomes 10, so 1 with exponent 5, giving " 1.0E+0005".
  if (d.third >= 5 && ++second == 10) {
    second = 0;
    if (++first == 10) {
      first = 1;
      ++exponent;
    }
  }
  *out++ = negative ? '-' : ' ';
  *out++ = static_cast<char>('0' + first);
  *out++ = '.';
  *out++ = static_cast<char>('0' + second);
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  const int e = std::abs(exponent);
  *out++ = static_cast<char>('0' + e / 1000 % 10);
  *out++ = static_cast<char>('0' + e / 100 % 10);
  *out++ = static_cast<char>('0' + e / 10 % 10);
  *out++ = static_cast<char>('0' + e % 10);
  return out;
}

}  // namespace sampling
