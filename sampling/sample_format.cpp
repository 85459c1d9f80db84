#include "sampling/sample_format.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "sampling/double_kernels.h"  // SAMPLING_ALWAYS_INLINE
#include "sampling/sample_format_exponent.h"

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

// The 8 decimal digits of v < 10^8 as ASCII bytes in one word, the first digit in the
// lowest byte, computed in the word's lanes (no table, no stores and reloads):
// v = 10^4 a + b into 32-bit lanes, each into 16-bit lanes of its two 2-digit halves
// (x / 100 = x * 10486 >> 20 for x < 43699), each into bytes (x / 10 = x * 103 >> 10
// for x < 179). No lane's product overflows it.
SAMPLING_ALWAYS_INLINE std::uint64_t EightDigits(std::uint32_t v) {
  const std::uint64_t fours = (v / 10000u) | (std::uint64_t{v % 10000u} << 32);
  const std::uint64_t hundreds = ((fours * 10486u) >> 20) & 0x0000007F0000007Fu;
  const std::uint64_t pairs = hundreds | ((fours - hundreds * 100u) << 16);
  const std::uint64_t tens = ((pairs * 103u) >> 10) & 0x000F000F000F000Fu;
  const std::uint64_t digits = tens | ((pairs - tens * 10u) << 8);
  return digits + 0x3030303030303030u;
}

// The common durations, 1 <= x < 10^7, in fixed point: x = ip + F / 2^64 exactly (x has
// at most 52 fraction bits), with D <= 7 integer digits, so its 18 significant digits
// end at decimal k = 18 - D >= 11. Those decimals are floor(F 10^k / 2^64) rounded half
// to even by the rest (the low 64 bits of the product), then rounded half away from
// zero to 10 decimals; a carry out of the decimals goes into ip. Returns the end, or
// nullptr when x is out of range.
char* WriteOneToTenMillion(char* out, std::uint64_t bits) {
  const int e = static_cast<int>(bits >> 52) - 1075;  // x = m 2^e
  if (e < -52 || e > -29) return nullptr;                 // x < 1 or x >= 2^24
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  std::uint64_t ip = m >> -e;
  if (ip >= 10000000u) return nullptr;
  const std::uint64_t fraction = m << (64 + e);
  const int digits = 1 + (ip >= 10u) + (ip >= 100u) + (ip >= 1000u) + (ip >= 10000u) +
                     (ip >= 100000u) + (ip >= 1000000u);
  const int k = 18 - digits;
  const u128 product = u128{fraction} * kPow10[k];
  auto n = static_cast<std::uint64_t>(product >> 64);
  const auto rest = static_cast<std::uint64_t>(product);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  n += (rest > kHalf || (rest == kHalf && (n & 1u) != 0)) ? 1u : 0u;
  std::uint64_t units = RoundToTenthDecimal(n, k);  // at most 10^10
  const bool carry = units >= 10000000000u;
  ip += carry ? 1u : 0u;
  units -= carry ? 10000000000u : 0u;
  const int written = digits + (ip >= kPow10[digits] ? 1 : 0);  // 10^D after a carry
  std::uint64_t word = EightDigits(static_cast<std::uint32_t>(ip));
  if constexpr (std::endian::native == std::endian::little) {
    // Drop the leading zeros by shifting them out; the 8 bytes fit in the room for
    // the text, and what lies past the digits is overwritten next.
    word >>= 8 * (8 - written);
    std::memcpy(out, &word, 8);
    out += written;
    *out++ = '.';
    const auto high = static_cast<std::uint32_t>(units / 100000000u);
    WritePair(out, high);
    word = EightDigits(static_cast<std::uint32_t>(units - std::uint64_t{high} * 100000000u));
    std::memcpy(out + 2, &word, 8);
    return out + 10;
  }
  char eight[8];
  WriteFour(eight, static_cast<std::uint32_t>(ip / 10000u));
  WriteFour(eight + 4, static_cast<std::uint32_t>(ip % 10000u));
  std::memcpy(out, eight + 8 - written, static_cast<std::size_t>(written));
  out += written;
  *out++ = '.';
  return WriteTen(out, units);
}

// Below 2^-39 (< 5e-11) every value rounds to zero at the tenth decimal.
constexpr double kRoundsToZeroBelow = 0x1p-39;

}  // namespace

char* WriteSample(char* out, double value) {
  const std::uint64_t raw = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t bits = raw & ~(std::uint64_t{1} << 63);
  const double magnitude = std::bit_cast<double>(bits);
  if (!IsFixedFormMagnitude(magnitude)) return WriteSampleExponentForm(out, value);
  if (value < 0.0) *out++ = '-';
  if (char* end = WriteOneToTenMillion(out, bits)) return end;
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
