// AppendSample, WriteSample and the library's reference form against a reference built from
// printf's exact 18 significant digits: equal text, the sign rule, and a value that parses back
// within half a unit of the tenth decimal (plus what the 18-digit cut loses on huge values).
// Then WriteSamples on the block of every 9-byte record of the input against the reference,
// on a vector target the input chooses.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "oracles/sample_format_reference.h"
#include "sampling/text/sample_block_format.h"
#include "sampling/text/sample_format.h"
#include "sampling/vectors/lane_targets.h"

namespace {

struct Digits {
  std::string digits;  // 18 significant digits
  int exponent;        // power of ten of the first one
};

Digits EighteenDigits(double magnitude) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17e", magnitude);
  Digits d;
  d.digits = std::string(1, text[0]) + std::string(text + 2, 17);
  d.exponent = std::atoi(std::strchr(text, 'e') + 1);
  return d;
}

// Adds one to a decimal digit string.
void Increment(std::string& number) {
  for (std::size_t i = number.size(); i-- > 0;) {
    if (number[i] != '9') {
      ++number[i];
      return;
    }
    number[i] = '0';
  }
  number.insert(number.begin(), '1');
}

std::string ReferenceFixed(bool negative, double magnitude) {
  // The value times 10^10, rounded half away from zero, as a digit string.
  std::string scaled = "0";
  if (magnitude != 0.0) {
    const Digits d = EighteenDigits(magnitude);
    const int zeros = d.exponent - 7;  // value * 10^10 = digits * 10^(exponent - 7)
    if (zeros >= 0) {
      scaled = d.digits + std::string(static_cast<std::size_t>(zeros), '0');
    } else if (-zeros <= 18) {
      const std::size_t kept = static_cast<std::size_t>(18 + zeros);
      scaled = kept == 0 ? "0" : d.digits.substr(0, kept);
      if (d.digits[kept] >= '5') Increment(scaled);
    }
  }
  while (scaled.size() < 11) scaled.insert(scaled.begin(), '0');
  scaled.insert(scaled.end() - 10, '.');
  return (negative ? "-" : "") + scaled;
}

std::string ReferenceExponent(bool negative, double magnitude) {
  const Digits d = EighteenDigits(magnitude);
  std::string two = d.digits.substr(0, 2);
  int exponent = d.exponent;
  if (d.digits[2] >= '5') Increment(two);
  if (two.size() == 3) {  // 9.95 and up became 10
    two = "10";
    ++exponent;
  }
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return std::string(1, negative ? '-' : ' ') + two[0] + "." + two[1] + tail;
}

// A value from 9 bytes: a kind byte, then 8 bytes of bits.
double DecodeValue(const std::uint8_t* record) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, record + 1, sizeof bits);
  double value = 0.0;
  if (record[0] & 1) {
    // Decimal fractions, where ties at the tenth decimal live.
    value =
        static_cast<double>(static_cast<std::int64_t>(bits)) / std::pow(10.0, record[0] / 2 % 25);
  } else {
    if (record[0] & 4) {
      // 1 <= |x| < 2^24, the block form's fast path and just past it.
      const std::uint64_t exponent = 1023 + static_cast<std::uint64_t>(record[0] >> 3) % 24;
      bits = (bits & 0x800FFFFFFFFFFFFFu) | exponent << 52;
    }
    std::memcpy(&value, &bits, sizeof value);
  }
  return value;
}

// The block form in a buffer of exactly its room (ASan sees any write past it) against
// the reference form joined by tabs.
void CheckBlock(const std::uint8_t* data, std::size_t size) {
  std::vector<double> values;
  for (std::size_t at = 0; at + 9 <= size && values.size() < 256; at += 9)
    values.push_back(DecodeValue(data + at));
  const bool tabFirst = (data[0] & 2) != 0;
  const std::vector<std::string> targets = sampling::AvailableLaneTargets();
  sampling::UseLaneTarget(targets[data[size - 1] % targets.size()]);
  std::string expected;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0 || tabFirst) expected += '\t';
    sampling::AppendSampleReference(expected, values[i]);
  }
  const auto count = static_cast<std::int32_t>(values.size());
  std::vector<char> buffer(sampling::SampleBlockRoom(count));
  const char* end = sampling::WriteSamples(buffer.data(), values.data(), count, tabFirst);
  FUZZ_CHECK(std::string(buffer.data(), static_cast<std::size_t>(end - buffer.data())) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return -1;
  CheckBlock(data, size);
  const double value = DecodeValue(data);

  std::string out = "x";
  sampling::AppendSample(out, value);
  FUZZ_CHECK(out[0] == 'x');
  const std::string text = out.substr(1);
  FUZZ_CHECK(text == sampling::FormatSample(value));
  FUZZ_CHECK(text == sampling::FormatSampleReference(value));
  char written[sampling::kMaxSampleTextLength];
  const char* end = sampling::WriteSample(written, value);
  FUZZ_CHECK(std::string(written, static_cast<std::size_t>(end - written)) == text);
  if (!std::isfinite(value)) return 0;
  FUZZ_CHECK(text.size() <= sampling::kMaxSampleTextLength);

  const bool negative = value < 0.0;
  const double magnitude = std::fabs(value);
  const bool exponentForm = magnitude >= 0x1p119 || (magnitude != 0.0 && magnitude < 1.6e-35);
  const long double parsed = std::strtold(text.c_str(), nullptr);
  const long double error = std::fabs(parsed - static_cast<long double>(value));
  const long double slack = std::fabs(static_cast<long double>(value)) * 0x1p-60L + 1e-24L;
  const int e = magnitude != 0.0 ? EighteenDigits(magnitude).exponent : 0;
  const long double cut = 0.5L * std::pow(10.0L, e - 17);  // the 18-digit rounding
  if (exponentForm) {
    FUZZ_CHECK(text == ReferenceExponent(negative, magnitude));
    FUZZ_CHECK(text.size() == 10 && text[0] == (negative ? '-' : ' '));
    FUZZ_CHECK(error <= 0.05L * std::pow(10.0L, e) + cut + slack);
  } else {
    FUZZ_CHECK(text == ReferenceFixed(negative, magnitude));
    FUZZ_CHECK((text[0] == '-') == negative);
    FUZZ_CHECK(text.size() >= 12 && text[text.size() - 11] == '.');
    FUZZ_CHECK(error <= 0.5e-10L + cut + slack);
  }
  return 0;
}
