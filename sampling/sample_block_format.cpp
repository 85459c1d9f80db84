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
constexpr int kLanes = 64;

// Each value's digits as 4-digit groups, the integer part and the decimals 3-6 and 7-10,
// and the first two decimals as a pair after the point. An integer part of 10^4 and
// more is rare and written where it occurs.
constexpr int kDecimalGroups = 2;

// Values outside [1, 10^7) are clamped to 0.5 or to 2^30 before they are converted to
// int32, so that their integer part tells them from the values of the fast path.
constexpr double kBelowRange = 0.5;
constexpr double kAboveRange = 0x1p30;

using detail::FixedPointProduct;

struct Chunk {
  alignas(16) double clamped[kLanes];
  alignas(16) std::uint64_t fraction[kLanes];  // the fraction of the value times 2^64
  // j = 8 - the integer digits: the first 18 significant digits end at decimal 10 + j.
  alignas(16) std::int32_t cut[kLanes];
  alignas(16) std::int32_t integer[kLanes];
  alignas(16) std::uint16_t integerLow[kLanes];  // the integer part where it is below 10^4
  alignas(16) std::uint16_t firstDecimals[kLanes];
  alignas(16) std::uint16_t decimalGroups[kDecimalGroups * kLanes];
  // ASCII, two digits per entry; spare room for the 8-byte copies of the last value.
  alignas(16) std::uint16_t integerText[2 * kLanes + 4];
  alignas(16) std::uint32_t pointText[kLanes];  // ".dd" and a spare byte
  alignas(16) std::uint16_t decimalText[2 * kDecimalGroups * kLanes];
  // Per value: the integer digits for the fast path, 0 for the general path.
  alignas(16) std::int32_t info[kLanes];
};

// The passes stay separate functions: inlined into one, GCC threads the clamp's branches
// through the conversions and then vectorizes none of it.
#define SAMPLING_PASS [[gnu::noinline]]

SAMPLING_PASS void Clamp(const double* __restrict values, double* __restrict clamped) {
  for (int i = 0; i < kLanes; ++i) {
    const double x = std::fabs(values[i]);
    const double low = x >= 1.0 ? x : kBelowRange;  // NaN too
    clamped[i] = low < 1e7 ? low : kAboveRange;
  }
}

// x = ip + f exactly for 1 <= x < 10^7: x - ip is exact (ip <= x < 2 ip), and f has at
// most 52 bits after the point (x >= 1), so f 2^52 + 2^52 is an exact double whose low
// 52 bits are f 2^52. The two clamped stand-ins give harmless figures, and info 0.
SAMPLING_PASS void Split(const double* __restrict clamped, std::uint64_t* __restrict fraction,
                         std::int32_t* __restrict integer, std::uint16_t* __restrict low,
                         std::int32_t* __restrict cut, std::int32_t* __restrict info) {
  for (int i = 0; i < kLanes; ++i) {
    const double x = clamped[i];
    const auto ip = static_cast<std::int32_t>(x);
    const double f = x - static_cast<double>(ip);
    fraction[i] = std::bit_cast<std::uint64_t>(f * 0x1p52 + 0x1p52) << 12;
    integer[i] = ip;
    low[i] = static_cast<std::uint16_t>(ip);
    const std::int32_t d = 1 + (ip >= 10) + (ip >= 100) + (ip >= 1000) + (ip >= 10000) +
                           (ip >= 100000) + (ip >= 1000000);
    cut[i] = 8 - d;
    info[i] = ip >= 1 && ip < 10000000 ? d : 0;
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
// A carry out of the last group leaves it at 10^4.
SAMPLING_PASS void Decimals(const std::uint64_t* __restrict fraction,
                            const std::int32_t* __restrict cut, std::uint16_t* __restrict firstTwo,
                            std::uint16_t* __restrict groups) {
  for (int i = 0; i < kLanes; ++i) {
    std::uint64_t rest = fraction[i];
    firstTwo[i] = static_cast<std::uint16_t>(MultiplyHigh(rest, 100u, rest));
    std::uint16_t* g = groups + kDecimalGroups * i;
    g[0] = static_cast<std::uint16_t>(MultiplyHigh(rest, 10000u, rest));
    const std::uint64_t last = MultiplyHigh(rest, 10000u, rest);
    const std::uint64_t roundUpFrom = detail::kRoundUpFrom[static_cast<std::size_t>(cut[i])];
    g[1] = static_cast<std::uint16_t>(last + (rest >= roundUpFrom ? 1u : 0u));
  }
}

// Whether some group is 10^4: a carry that the general path has to take.
SAMPLING_PASS bool AnyCarry(const std::uint16_t* __restrict groups) {
  std::uint16_t any = 0;
  for (int k = 0; k < kDecimalGroups * kLanes; ++k)
    any |= static_cast<std::uint16_t>(groups[k] == 10000 ? 1 : 0);
  return any != 0;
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

// Groups g < 10^4 as 4 ASCII digits each: g / 100 = g * 10486 >> 20 for g < 43699.
template <int kCount>
SAMPLING_PASS void Texts(const std::uint16_t* __restrict groups, std::uint16_t* __restrict text) {
  for (int k = 0; k < kCount; ++k) {
    const std::uint16_t g = groups[k];
    const auto high = static_cast<std::uint16_t>(MultiplyHigh16(g, 10486) >> 4);
    text[2 * k] = PairText(high);
    text[2 * k + 1] =
        PairText(static_cast<std::uint16_t>(g - static_cast<std::uint16_t>(high * 100u)));
  }
}

// The point and the first two decimals, as 4 bytes in memory order.
SAMPLING_PASS void PointTexts(const std::uint16_t* __restrict firstTwo,
                              std::uint32_t* __restrict text) {
  for (int i = 0; i < kLanes; ++i) {
    const std::uint32_t pair = PairText(firstTwo[i]);
    if constexpr (std::endian::native == std::endian::little) {
      text[i] = '.' | pair << 8;
    } else {
      text[i] = std::uint32_t{'.'} << 24 | pair << 8;
    }
  }
}

#undef SAMPLING_PASS

// Writes value i of the chunk; value is the original, for its sign and the general path.
SAMPLING_ALWAYS_INLINE char* WriteLane(char* out, const Chunk& c, int i, double value) {
  const auto digits = static_cast<unsigned>(c.info[i]);
  if (digits == 0) return WriteSample(out, value);
  *out = '-';
  out += std::bit_cast<std::uint64_t>(value) >> 63;
  if (digits <= 4) {
    // The digits end the value's 4 bytes of text; the point and the decimals overwrite
    // what the copy brings past them.
    std::memcpy(out, reinterpret_cast<const char*>(c.integerText) + 4 * i + 4 - digits, 8);
  } else {
    const auto ip = static_cast<std::uint32_t>(c.integer[i]);  // below 10^7
    const std::uint32_t high = ip / 10000u;
    const std::uint32_t low = ip % 10000u;
    const std::uint16_t pairs[4] = {
        PairText(static_cast<std::uint16_t>(high / 100u)),
        PairText(static_cast<std::uint16_t>(high % 100u)),
        PairText(static_cast<std::uint16_t>(low / 100u)),
        PairText(static_cast<std::uint16_t>(low % 100u)),
    };
    std::memcpy(out, reinterpret_cast<const char*>(pairs) + 8 - digits, digits);
  }
  out += digits;
  std::memcpy(out, &c.pointText[i], 4);
  std::memcpy(out + 3, reinterpret_cast<const char*>(c.decimalText) + 8 * i, 8);
  return out + 11;
}

// Writes n <= kLanes values, tab-separated and after a tab when tabFirst; values has
// kLanes entries, of which the first n are original's.
char* WriteChunk(char* out, const double* values, const double* original, int n, bool tabFirst,
                 Chunk& c) {
  Clamp(values, c.clamped);
  Split(c.clamped, c.fraction, c.integer, c.integerLow, c.cut, c.info);
  Decimals(c.fraction, c.cut, c.firstDecimals, c.decimalGroups);
  if (AnyCarry(c.decimalGroups)) {
    for (int i = 0; i < kLanes; ++i)
      if (c.decimalGroups[kDecimalGroups * i + 1] == 10000) c.info[i] = 0;
  }
  Texts<kLanes>(c.integerLow, c.integerText);
  Texts<kDecimalGroups * kLanes>(c.decimalGroups, c.decimalText);
  PointTexts(c.firstDecimals, c.pointText);
  if (tabFirst) *out++ = '\t';
  out = WriteLane(out, c, 0, original[0]);
  for (int i = 1; i < n; ++i) {
    *out++ = '\t';
    out = WriteLane(out, c, i, original[i]);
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
