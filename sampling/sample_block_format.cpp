#include "sampling/sample_block_format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "sampling/sample_format_fixed_point.h"

namespace sampling {
namespace {

// The block is written a chunk of values at a time, in passes over the whole chunk:
// plain loops of fixed length over small arrays, which compilers turn into vector code,
// and two scalar loops for the 128-bit products and for the variable-length copies.
// Every step is exact integer arithmetic or exact double arithmetic, so the text does
// not depend on the vector width, the compiler or the rounding mode.
constexpr int kLanes = 32;

// Each value's digits as 4-digit groups: the integer part's high and low halves (it is
// below 10^7), the first two decimals (as 00dd), decimals 3-6 and decimals 7-10.
constexpr int kGroups = 5;
constexpr int kTextBytes = 4 * kGroups;  // one value's digit text, ASCII

// The largest double below 10^7: values are clamped into [1, this] before they are
// converted to int32, and a value that the clamp changed takes the general path.
constexpr double kLastBelowTenMillion = 0x1.312cfffffffffp+23;

using detail::FixedPointProduct;

struct Chunk {
  alignas(16) double clamped[kLanes];
  alignas(16) std::uint64_t fraction[kLanes];  // the fraction of the value times 2^64
  alignas(16) std::int32_t integer[kLanes];
  alignas(16) std::int32_t digits[kLanes];          // of the integer part
  alignas(16) std::uint32_t integerGroups[kLanes];  // high | low << 16
  alignas(16) std::uint16_t groups[kGroups * kLanes];
  // Two ASCII digits per entry; 16 spare bytes for the 16-byte copies of the last value.
  alignas(16) std::uint16_t text[2 * kGroups * kLanes + 8];
  // Per value: integer digits | sign << 3 for the fast path, 0 for the general path.
  unsigned char info[kLanes];
};

// The passes stay separate functions: inlined into one, GCC threads the clamp's branches
// through the conversions and then vectorizes none of it.
#define SAMPLING_PASS [[gnu::noinline]]

SAMPLING_PASS void Clamp(const double* __restrict values, double* __restrict clamped) {
  for (int i = 0; i < kLanes; ++i) {
    const double x = std::fabs(values[i]);
    const double low = x > 1.0 ? x : 1.0;  // NaN becomes 1
    clamped[i] = low < kLastBelowTenMillion ? low : kLastBelowTenMillion;
  }
}

// x = ip + f exactly: x - ip is exact (ip <= x < 2 ip), and f has at most 52 bits after
// the point (x >= 1), so f 2^52 + 2^52 is an exact double whose low 52 bits are f 2^52.
SAMPLING_PASS void Split(const double* __restrict clamped, std::uint64_t* __restrict fraction,
                         std::int32_t* __restrict integer) {
  for (int i = 0; i < kLanes; ++i) {
    const double x = clamped[i];
    const auto ip = static_cast<std::int32_t>(x);
    const double f = x - static_cast<double>(ip);
    fraction[i] = std::bit_cast<std::uint64_t>(f * 0x1p52 + 0x1p52) << 12;
    integer[i] = ip;
  }
}

// ip = 10^4 q + r: ip 10^-4 + 5 10^-5 lies within 10^-12 of q + (r + 1/2) 10^-4, whose
// fraction is in [5e-5, 1 - 5e-5], so the truncation gives q in any rounding mode.
SAMPLING_PASS void IntegerGroups(const std::int32_t* __restrict integer,
                                 std::int32_t* __restrict digits,
                                 std::uint32_t* __restrict groups) {
  for (int i = 0; i < kLanes; ++i) {
    const std::int32_t ip = integer[i];
    digits[i] = 1 + (ip >= 10) + (ip >= 100) + (ip >= 1000) + (ip >= 10000) + (ip >= 100000) +
                (ip >= 1000000);
    const auto q = static_cast<std::int32_t>(static_cast<double>(ip) * 1e-4 + 5e-5);
    groups[i] = static_cast<std::uint32_t>(q) | static_cast<std::uint32_t>(ip - q * 10000) << 16;
  }
}

SAMPLING_ALWAYS_INLINE std::uint64_t MultiplyHigh(std::uint64_t a, std::uint64_t b,
                                                  std::uint64_t& low) {
  const FixedPointProduct p = FixedPointProduct{a} * b;
  low = static_cast<std::uint64_t>(p);
  return static_cast<std::uint64_t>(p >> 64);
}

// The decimals as in detail::WriteOneToTenMillion: floor(F 10^10 / 2^64) in three exact
// steps (F 100, then twice the fraction times 10^4), rounded up by the tail past them.
SAMPLING_PASS void Decimals(const double* __restrict values, const double* __restrict clamped,
                            const std::uint64_t* __restrict fraction,
                            const std::int32_t* __restrict digits,
                            const std::uint32_t* __restrict integerGroups,
                            std::uint16_t* __restrict groups, unsigned char* __restrict info) {
  for (int i = 0; i < kLanes; ++i) {
    std::uint16_t* g = groups + kGroups * i;
    std::memcpy(g, &integerGroups[i], 4);
    std::uint64_t rest = fraction[i];
    g[2] = static_cast<std::uint16_t>(MultiplyHigh(rest, 100u, rest));
    g[3] = static_cast<std::uint16_t>(MultiplyHigh(rest, 10000u, rest));
    auto last = static_cast<std::uint32_t>(MultiplyHigh(rest, 10000u, rest));
    const std::int32_t d = digits[i];
    const std::uint64_t raw = std::bit_cast<std::uint64_t>(values[i]);
    // A clamped value differs from the magnitude; a carry out of the last group (only
    // from 9999) would change the groups before it.
    const bool fast =
        (raw << 1) == (std::bit_cast<std::uint64_t>(clamped[i]) << 1) && last != 9999u;
    last +=
        static_cast<std::uint32_t>(rest >= detail::kRoundUpFrom[static_cast<std::size_t>(8 - d)]);
    g[4] = static_cast<std::uint16_t>(last);
    info[i] = static_cast<unsigned char>(fast ? d | static_cast<int>(raw >> 63) << 3 : 0);
  }
}

// The high 16 bits of a 16 x 16-bit product: one vector instruction where there is one.
SAMPLING_ALWAYS_INLINE std::uint16_t MultiplyHigh16(std::uint16_t a, std::uint16_t b) {
  return static_cast<std::uint16_t>((std::uint32_t{a} * b) >> 16);
}

// Two digits p < 100 as ASCII in memory order: p / 10 = p * 6554 >> 16 for p < 16384.
SAMPLING_ALWAYS_INLINE std::uint16_t PairText(std::uint16_t p) {
  const std::uint16_t tens = MultiplyHigh16(p, 6554);
  const auto ones = static_cast<std::uint16_t>(p - static_cast<std::uint16_t>(tens * 10u));
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::uint16_t>((tens | ones << 8) + 0x3030u);
  } else {
    return static_cast<std::uint16_t>((tens << 8 | ones) + 0x3030u);
  }
}

// g < 10^4 as 4 ASCII digits: g / 100 = g * 10486 >> 20 for g < 43699.
SAMPLING_PASS void Texts(const std::uint16_t* __restrict groups, std::uint16_t* __restrict text) {
  for (int k = 0; k < kGroups * kLanes; ++k) {
    const std::uint16_t g = groups[k];
    const auto high = static_cast<std::uint16_t>(MultiplyHigh16(g, 10486) >> 4);
    text[2 * k] = PairText(high);
    text[2 * k + 1] =
        PairText(static_cast<std::uint16_t>(g - static_cast<std::uint16_t>(high * 100u)));
  }
}

#undef SAMPLING_PASS

// Writes n <= kLanes values, tab-separated and after a tab when tabFirst; values has
// kLanes entries, of which the first n are original's.
char* WriteChunk(char* out, const double* values, const double* original, int n, bool tabFirst,
                 Chunk& c) {
  Clamp(values, c.clamped);
  Split(c.clamped, c.fraction, c.integer);
  IntegerGroups(c.integer, c.digits, c.integerGroups);
  Decimals(values, c.clamped, c.fraction, c.digits, c.integerGroups, c.groups, c.info);
  Texts(c.groups, c.text);
  const char* text = reinterpret_cast<const char*>(c.text);
  for (int i = 0; i < n; ++i) {
    if (i > 0 || tabFirst) *out++ = '\t';
    const unsigned info = c.info[i];
    if (info == 0) {
      out = WriteSample(out, original[i]);
    } else {
      const unsigned digits = info & 7u;
      *out = '-';
      out += info >> 3;
      const char* record = text + kTextBytes * i;
      // The integer digits end the first 8 bytes; what the copies bring past the text
      // is overwritten by what follows it.
      std::memcpy(out, record + 8 - digits, 8);
      out += digits;
      *out = '.';
      std::memcpy(out + 1, record + 10, 16);
      out += 11;
    }
  }
  return out;
}

}  // namespace

char* WriteSamples(char* out, const double* values, std::int32_t count, bool tabFirst) {
  Chunk chunk;
  for (std::int32_t start = 0; start < count; start += kLanes) {
    const int n = static_cast<int>(std::min<std::int32_t>(kLanes, count - start));
    const double* lanes = values + start;
    double padded[kLanes];
    if (n < kLanes) {
      // The passes always run over whole chunks; 1 is a value they take as it is.
      std::fill(std::copy(lanes, lanes + n, padded), padded + kLanes, 1.0);
      lanes = padded;
    }
    out = WriteChunk(out, lanes, values + start, n, tabFirst || start > 0, chunk);
  }
  return out;
}

}  // namespace sampling
