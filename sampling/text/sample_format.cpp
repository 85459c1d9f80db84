#include "sampling/text/sample_format.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "sample_format_exponent.h"
#include "sample_format_fixed_point.h"

namespace sampling {
namespace {

// x * 10^j for a 53-bit x and j <= 30 fits in 128 bits.
using u128 = detail::FixedPointProduct;

constexpr std::uint64_t kTen17 = 100000000000000000u;
constexpr std::uint64_t kTen18 = 1000000000000000000u;

constexpr std::uint64_t kPow10[] = {1u,
                                    10u,
                                    100u,
                                    1000u,
                                    10000u,
                                    100000u,
                                    1000000u,
                                    10000000u,
                                    100000000u,
                                    1000000000u,
                                    10000000000u,
                                    100000000000u,
                                    1000000000000u,
                                    10000000000000u,
                                    100000000000000u,
                                    1000000000000000u,
                                    10000000000000000u,
                                    kTen17,
                                    kTen18};

constexpr u128 Pow5(int n) {
  u128 p = 1;
  for (int i = 0; i < n; ++i) p *= 5;
  return p;
}

// 5^j for the scalings x * 10^j = x * 5^j * 2^j that the fixed form needs (j <= 30).
constexpr auto kPow5 = [] {
  struct Table {
    u128 value[31];
  } t{};
  for (int i = 0; i <= 30; ++i) t.value[i] = Pow5(i);
  return t;
}();

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// How the dropped part of a quotient compares with one half.
enum class Tail { kZero, kBelowHalf, kHalf, kAboveHalf };

// Writes exactly `width` digits of v (v < 10^width).
char* WriteFixedDigits(char* out, std::uint64_t v, int width) {
  char* p = out + width;
  while (p - out >= 2) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (p != out) *--p = static_cast<char>('0' + v);
  return out + width;
}

// Fixed-width writers on 32-bit pieces: cheaper than the general loop on 64 bits.
void WritePair(char* out, std::uint32_t v) { std::memcpy(out, kDigitPairs + 2 * v, 2); }

void WriteFour(char* out, std::uint32_t v) {
  WritePair(out, v / 100);
  WritePair(out + 2, v % 100);
}

char* WriteTen(char* out, std::uint64_t v) {
  const auto high = static_cast<std::uint32_t>(v / 100000000u);
  const auto low = static_cast<std::uint32_t>(v % 100000000u);
  WritePair(out, high);
  WriteFour(out + 2, low / 10000);
  WriteFour(out + 6, low % 10000);
  return out + 10;
}

int DigitCount(std::uint64_t v) {
  int n = 1;
  while (n < 19 && v >= kPow10[n]) ++n;
  return n;
}

char* WriteDigits(char* out, std::uint64_t v) {
  if (v < 100) {
    if (v < 10) {
      *out = static_cast<char>('0' + v);
      return out + 1;
    }
    WritePair(out, static_cast<std::uint32_t>(v));
    return out + 2;
  }
  return WriteFixedDigits(out, v, DigitCount(v));
}

char* WriteZeros(char* out, int count) {
  std::memset(out, '0', static_cast<std::size_t>(count));
  return out + count;
}

// floor(x * 10^j) and how the part it drops compares with one half, for x = m * 2^e
// exactly. For j >= 0 the product m * 5^j fits in 128 bits (m < 2^53, j <= 30); for
// j < 0, x >= 10^18 is an integer below 2^120 and 10^-j <= 10^18.
struct Scaled {
  std::uint64_t q;  // below 10^19, so 64 bits hold it
  Tail tail;
};

template <typename Unsigned>
Tail Classify(Unsigned rest, Unsigned half) {
  return rest == 0      ? Tail::kZero
         : rest < half  ? Tail::kBelowHalf
         : rest == half ? Tail::kHalf
                        : Tail::kAboveHalf;
}

Scaled ScaleByPow10(std::uint64_t m, int e, int j) {
  if (j >= 0) {
    // 5^27 < 2^64: a single 64 x 64 multiplication for all but the tiniest values.
    const u128 p =
        j <= 27 ? u128{m} * static_cast<std::uint64_t>(kPow5.value[j]) : kPow5.value[j] * m;
    const int s = e + j;  // x * 10^j = p * 2^s
    if (s >= 0) return {static_cast<std::uint64_t>(p << s), Tail::kZero};
    const int r = -s;
    const auto low = static_cast<std::uint64_t>(p);
    if (r < 64) {
      const auto q = static_cast<std::uint64_t>(p >> r);
      const std::uint64_t one = 1;
      return {q, Classify(low & ((one << r) - 1), one << (r - 1))};
    }
    return {static_cast<std::uint64_t>(p >> r),
            Classify(p & ((u128{1} << r) - 1), u128{1} << (r - 1))};
  }
  const u128 x = u128{m} << e;
  const std::uint64_t d = kPow10[-j];
  const auto rest = static_cast<std::uint64_t>(x % d);
  // 10^k is even, so rest < d / 2 is 2 * rest < d.
  return {static_cast<std::uint64_t>(x / d), Classify(rest, d / 2)};
}

// The value's first 18 significant digits as an integer n (10^17 <= n < 10^18),
// rounded to nearest with ties to even like std::to_chars, and the power of ten of the
// first digit. `bits` is a positive finite normal double.
struct Digits18 {
  std::uint64_t n;
  int exponent;
};

Digits18 SignificantDigits(std::uint64_t bits) {
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int e = static_cast<int>(bits >> 52) - 1075;
  const int b = e + 52;  // floor(log2 x)
  // floor(b * log10(2)) for |b| < 2600: the decimal exponent or one below it.
  int exponent = (b * 78913) >> 18;
  Scaled s = ScaleByPow10(m, e, 17 - exponent);
  if (s.q >= kTen18) s = ScaleByPow10(m, e, 17 - ++exponent);
  std::uint64_t n = s.q;
  if (s.tail == Tail::kAboveHalf || (s.tail == Tail::kHalf && (n & 1) != 0)) ++n;
  if (n == kTen18) {
    n = kTen17;
    ++exponent;
  }
  return {n, exponent};
}

// floor(n / 10^k) = (n * m) >> (60 + l) for every n < 2^60, with l = ceil(log2 10^k)
// and m = ceil(2^(60 + l) / 10^k) < 2^61: m * 10^k exceeds 2^(60 + l) by less than
// 10^k <= 2^l, the condition of Granlund and Montgomery's division by invariants.
struct Reciprocal {
  std::uint64_t m;
  int shift;  // l - 4, applied to the high 64 bits of n * m
};

constexpr auto kReciprocals = [] {
  std::array<Reciprocal, 19> t{};
  for (int k = 1; k <= 18; ++k) {
    const std::uint64_t d = kPow10[k];
    int l = 0;
    while ((u128{1} << l) < d) ++l;
    const u128 numerator = u128{1} << (60 + l);
    t[static_cast<std::size_t>(k)] = {static_cast<std::uint64_t>((numerator + d - 1) / d), l - 4};
  }
  return t;
}();

// n (18 digits, of which `decimals` > 10 after the point) rounded half away from zero
// to units of 1e-10. Beyond 28 decimals the value is below 1e-11 and rounds to zero.
std::uint64_t RoundToTenthDecimal(std::uint64_t n, int decimals) {
  const int k = decimals - 10;
  if (k > 18) return 0;
  const Reciprocal& r = kReciprocals[static_cast<std::size_t>(k)];
  const std::uint64_t units = static_cast<std::uint64_t>((u128{n} * r.m) >> 64) >> r.shift;
  const std::uint64_t rest = n - units * kPow10[k];
  return units + (2 * rest >= kPow10[k] ? 1 : 0);
}

// Below 2^-39 (< 5e-11) every value rounds to zero at the tenth decimal.
constexpr double kRoundsToZeroBelow = 0x1p-39;

}  // namespace

char* WriteSample(char* out, double value) {
  const std::uint64_t raw = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t bits = raw & ~(std::uint64_t{1} << 63);
  *out = '-';
  if (char* end = detail::WriteOneToTenMillion(out + (raw >> 63), bits)) return end;
  const double magnitude = std::bit_cast<double>(bits);
  if (!IsFixedFormMagnitude(magnitude)) return WriteSampleExponentForm(out, value);
  if (value < 0.0) *out++ = '-';
  if (magnitude < kRoundsToZeroBelow) {
    std::memcpy(out, "0.0000000000", 12);
    return out + 12;
  }

  const Digits18 d = SignificantDigits(bits);
  if (d.exponent >= 17) {
    // All 18 digits sit before the point.
    out = WriteFixedDigits(out, d.n, 18);
    out = WriteZeros(out, d.exponent - 17);
    std::memcpy(out, ".0000000000", 11);
    return out + 11;
  }
  if (d.exponent >= 7) {
    // The digits end at or before the tenth decimal: nothing to round.
    const int decimals = 17 - d.exponent;
    out = WriteDigits(out, d.n / kPow10[decimals]);
    *out++ = '.';
    out = WriteFixedDigits(out, d.n % kPow10[decimals], decimals);
    return WriteZeros(out, 10 - decimals);
  }
  // Round the 18 digits half away from zero at the tenth decimal, in units of 1e-10.
  const std::uint64_t units = RoundToTenthDecimal(d.n, 17 - d.exponent);
  out = WriteDigits(out, units / 10000000000u);
  *out++ = '.';
  return WriteTen(out, units % 10000000000u);
}

void AppendSample(std::string& out, double value) {
  char text[kMaxSampleTextLength];
  out.append(text, WriteSample(text, value));
}

std::string FormatSample(double value) {
  std::string out;
  AppendSample(out, value);
  return out;
}

}  // namespace sampling
