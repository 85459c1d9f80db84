#include "sampling/sample_format.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "sampling/sample_format_reference.h"

namespace sampling {
namespace {

// GCC's 128-bit integer: x * 10^j for a 53-bit x and j <= 30 fits in it.
__extension__ typedef unsigned __int128 u128;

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

int DigitCount(std::uint64_t v) {
  int n = 1;
  while (n < 19 && v >= kPow10[n]) ++n;
  return n;
}

char* WriteDigits(char* out, std::uint64_t v) { return WriteFixedDigits(out, v, DigitCount(v)); }

char* WriteZeros(char* out, int count) {
  std::memset(out, '0', static_cast<std::size_t>(count));
  return out + count;
}

// The value's first 18 significant digits as an integer n (10^17 <= n < 10^18),
// rounded to nearest with ties to even like std::to_chars, and the power of ten of the
// first digit. `bits` is a positive finite normal double. The exact value m * 2^e is
// scaled by 10^(17 - E0), where E0 is the decimal exponent guessed from the binary one
// (E0 or E0 + 1 is right); the product fits in 128 bits because m < 2^53 and j <= 30.
struct Digits18 {
  std::uint64_t n;
  int exponent;
};

Digits18 SignificantDigits(std::uint64_t bits) {
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int e = static_cast<int>(bits >> 52) - 1075;
  const int b = e + 52;  // floor(log2 x)
  // floor(b * log10(2)) for |b| < 2600.
  int exponent = (b * 78913) >> 18;
  const int j = 17 - exponent;

  // q and tail: the quotient floor(x * 10^j) and what it drops.
  u128 q;
  Tail tail;
  if (j >= 0) {
    const u128 p = kPow5.value[j] * m;
    const int s = e + j;  // x * 10^j = p * 2^s
    if (s >= 0) {
      q = p << s;
      tail = Tail::kZero;
    } else {
      const int r = -s;
      q = p >> r;
      const u128 rest = p & ((u128{1} << r) - 1);
      const u128 half = u128{1} << (r - 1);
      tail = rest == 0      ? Tail::kZero
             : rest < half  ? Tail::kBelowHalf
             : rest == half ? Tail::kHalf
                            : Tail::kAboveHalf;
    }
  } else {
    // x >= 10^18 is an integer below 2^120; divide by 10^-j <= 10^18.
    const u128 x = u128{m} << e;
    const std::uint64_t d = kPow10[-j];
    q = x / d;
    const u128 rest = x % d;
    tail = rest == 0 ? Tail::kZero
           : 2 * rest < d ? Tail::kBelowHalf
           : 2 * rest == d ? Tail::kHalf
                           : Tail::kAboveHalf;
  }

  if (q >= kTen18) {
    // The guess was one too low: drop one more digit, folding the old tail in.
    const int dropped = static_cast<int>(q % 10);
    q /= 10;
    ++exponent;
    if (dropped > 5 || (dropped == 5 && tail != Tail::kZero)) {
      tail = Tail::kAboveHalf;
    } else if (dropped == 5) {
      tail = Tail::kHalf;
    } else if (dropped > 0 || tail != Tail::kZero) {
      tail = Tail::kBelowHalf;
    } else {
      tail = Tail::kZero;
    }
  }
  auto n = static_cast<std::uint64_t>(q);
  if (tail == Tail::kAboveHalf || (tail == Tail::kHalf && (n & 1) != 0)) ++n;
  if (n == kTen18) {
    n = kTen17;
    ++exponent;
  }
  return {n, exponent};
}

// At or above 2^119 and below 1.6e-35 the fixed form gives way to the exponent form.
constexpr double kExponentFormAbove = 0x1p119;
constexpr double kExponentFormBelow = 1.6e-35;
// Below 2^-39 (< 5e-11) every value rounds to zero at the tenth decimal.
constexpr double kRoundsToZeroBelow = 0x1p-39;

}  // namespace

char* WriteSample(char* out, double value) {
  const std::uint64_t raw = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t bits = raw & ~(std::uint64_t{1} << 63);
  const double magnitude = std::bit_cast<double>(bits);
  if (!(magnitude < kExponentFormAbove) || (magnitude != 0.0 && magnitude < kExponentFormBelow)) {
    // NaN, infinities and the exponent form: rare, and short enough for a small string.
    std::string text;
    AppendSampleReference(text, value);
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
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
  std::uint64_t units = 0;
  if (d.exponent >= -11) {
    const std::uint64_t unit = kPow10[7 - d.exponent];
    units = d.n / unit;
    if (2 * (d.n % unit) >= unit) ++units;
  }
  out = WriteDigits(out, units / 10000000000u);
  *out++ = '.';
  return WriteFixedDigits(out, units % 10000000000u, 10);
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
