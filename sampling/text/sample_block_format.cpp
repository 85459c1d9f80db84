// WriteSamples in vector lanes, compiled once for every instruction set Highway targets
// here and chosen at run time like the draw's stages. Every step is exact double or
// integer arithmetic, so the text never depends on the lane count.
#include "sampling/text/sample_block_format.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "sample_format_fixed_point.h"
#include "sampling/numerics/double_kernels.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "sample_block_format.cpp"
#include <hwy/foreach_target.h>  // re-includes this file once per target
#include <hwy/highway.h>

#ifndef SAMPLING_BLOCK_FORMAT_CONSTANTS
#define SAMPLING_BLOCK_FORMAT_CONSTANTS
namespace sampling::detail {

// Values are written a chunk at a time: first every value's digit groups and its text
// as a 16-byte record, in lanes, then the records one after another into the output.
inline constexpr int kFormatChunk = 64;
// The most double lanes the chunk's arrays leave room for.
inline constexpr int kFormatMaxLanes = 16;

// The tail past the tenth decimal, T in 64-bit fixed point, is a multiple of 2^12 for
// values of 1 and more: kRoundUpFrom in those units, rounded up.
inline constexpr auto kRoundUpFrom52 = [] {
  std::array<std::uint64_t, kRoundUpFrom.size()> t{};
  for (std::size_t j = 0; j < t.size(); ++j) t[j] = (kRoundUpFrom[j] + 4095u) >> 12;
  return t;
}();

}  // namespace sampling::detail
#endif

HWY_BEFORE_NAMESPACE();
namespace sampling {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_SSSE3
// One lane has no 16-bit lanes within it, and SSSE3 has no rounding instruction (its
// emulated Floor costs more than the whole plain form): one value at a time.
char* WriteSamplesLanes(char* out, const double* HWY_RESTRICT values, std::int32_t count,
                        bool tabFirst) {
  return WriteSamplesOneByOne(out, values, count, tabFirst);
}
#else

using D = hn::ScalableTag<double>;
using DI32 = hn::Rebind<std::int32_t, D>;
using DU32 = hn::ScalableTag<std::uint32_t>;
using D16 = hn::Repartition<std::uint16_t, DU32>;
using DU8 = hn::Repartition<std::uint8_t, DU32>;
using V = hn::Vec<D>;

// The text of every 32-bit lane g < 10^4 as 4 ASCII digits in memory order:
// g / 100 = g 5243 >> 19 for g < 43690, then each pair p / 10 = p 6554 >> 16.
HWY_INLINE hn::Vec<DU32> FourDigitTexts(hn::Vec<DU32> g) {
  const DU32 du32;
  const D16 d16;
  const auto high = hn::ShiftRight<19>(hn::Mul(g, hn::Set(du32, 5243u)));
  const auto low = hn::Sub(g, hn::Mul(high, hn::Set(du32, 100u)));
  const auto pairs = hn::BitCast(d16, hn::Or(high, hn::ShiftLeft<16>(low)));
  const auto tens = hn::MulHigh(pairs, hn::Set(d16, 6554));
  const auto ones = hn::Sub(pairs, hn::Mul(tens, hn::Set(d16, 10)));
  return hn::BitCast(du32, hn::Add(hn::Or(tens, hn::ShiftLeft<8>(ones)), hn::Set(d16, 0x3030)));
}

// Lanes(D) values: where 1 <= |x| < 10^4, the groups of x = ip + (10^6 A + 10^4 B + C) /
// 10^10 (the 10 decimals rounded as detail::WriteOneToTenMillion rounds them, in exact
// double steps) and info = the integer digits + 16 for a minus sign. Elsewhere info = 0,
// for the general path; so too where rounding carries into the integer part.
HWY_INLINE void Groups(const double* HWY_RESTRICT values, std::int32_t* HWY_RESTRICT groups,
                       std::int32_t* HWY_RESTRICT info) {
  const D d;
  const DI32 di32;
  const V x = hn::LoadU(d, values);
  const V magnitude = hn::Abs(x);
  const auto inRange =
      hn::And(hn::Ge(magnitude, hn::Set(d, 1.0)), hn::Lt(magnitude, hn::Set(d, 1e4)));
  const V a = hn::IfThenElse(inRange, magnitude, hn::Set(d, 1.0));
  const V ip = hn::Floor(a);
  // f = a - ip exactly, a multiple of 2^-52 (a >= 1). f 10^10 = p1 + p2 exactly: f's
  // high 26 bits and the rest, each times 10^10 (2^10 times 24 bits), are exact, and
  // |p2| <= |p1| for FastTwoSum.
  const V f = hn::Sub(a, ip);
  const V split = hn::Mul(f, hn::Set(d, kVeltkampSplitter));
  const V fHigh = hn::Sub(split, hn::Sub(split, f));
  const V p1 = hn::Mul(fHigh, hn::Set(d, 1e10));
  const V p2 = hn::Mul(hn::Sub(f, fHigh), hn::Set(d, 1e10));
  const V sum = hn::Add(p1, p2);
  const V sumRest = hn::Sub(p2, hn::Sub(sum, p1));
  // U = floor(f 10^10) and the tail t = f 10^10 - U: t is a multiple of 2^-42 in
  // [0, 1), so every step below is exact; sum + sumRest < floor(sum) + 1.
  const V floorSum = hn::Floor(sum);
  const V tailOrBelow = hn::Add(hn::Sub(sum, floorSum), sumRest);
  const auto below = hn::Lt(tailOrBelow, hn::Zero(d));
  const V decimals = hn::Sub(floorSum, hn::IfThenElseZero(below, hn::Set(d, 1.0)));
  const V tail = hn::Add(tailOrBelow, hn::IfThenElseZero(below, hn::Set(d, 1.0)));
  // The tenth decimal rounds up when T = t 2^64 >= kRoundUpFrom[j], j = 8 - digits:
  // t 2^52 is an integer, so when t >= kRoundUpFrom52[j] 2^-52.
  const auto tens = hn::Ge(ip, hn::Set(d, 10.0));
  const auto hundreds = hn::Ge(ip, hn::Set(d, 100.0));
  const auto thousands = hn::Ge(ip, hn::Set(d, 1000.0));
  const auto roundUpFrom = [&](std::size_t j) {
    return hn::Set(d, static_cast<double>(detail::kRoundUpFrom52[j]) * 0x1p-52);
  };
  const V from =
      hn::IfThenElse(thousands, roundUpFrom(4),
                     hn::IfThenElse(hundreds, roundUpFrom(5),
                                    hn::IfThenElse(tens, roundUpFrom(6), roundUpFrom(7))));
  const V rounded = hn::Add(decimals, hn::IfThenElseZero(hn::Ge(tail, from), hn::Set(d, 1.0)));
  const auto fast = hn::AndNot(hn::Eq(rounded, hn::Set(d, 1e10)), inRange);
  // rounded = 10^6 A + 10^4 B + C: (y + 1/2) 10^-6 lies 5e-7 or more from an integer
  // and is computed within 2^-52 of its size, so its floor is exact; so for 10^-4.
  const V high = hn::Floor(hn::Mul(hn::Add(rounded, hn::Set(d, 0.5)), hn::Set(d, 1e-6)));
  const V rest = hn::Sub(rounded, hn::Mul(high, hn::Set(d, 1e6)));
  const V middle = hn::Floor(hn::Mul(hn::Add(rest, hn::Set(d, 0.5)), hn::Set(d, 1e-4)));
  const V low = hn::Sub(rest, hn::Mul(middle, hn::Set(d, 1e4)));
  hn::StoreInterleaved4(hn::DemoteTo(di32, ip), hn::DemoteTo(di32, high),
                        hn::DemoteTo(di32, middle), hn::DemoteTo(di32, low), di32, groups);
  const V one = hn::Set(d, 1.0);
  const V digits = hn::Add(
      hn::Add(hn::Add(one, hn::IfThenElseZero(tens, one)), hn::IfThenElseZero(hundreds, one)),
      hn::IfThenElseZero(thousands, one));
  const V withSign = hn::Add(digits, hn::IfThenElseZero(hn::Lt(x, hn::Zero(d)), hn::Set(d, 16.0)));
  hn::StoreU(hn::DemoteTo(di32, hn::IfThenElseZero(fast, withSign)), di32, info);
}

// Four groups per value into the record "iiii.dddddddddd\t": the integer part
// right-aligned in its 4 bytes (leading zeros and all), A, the last 2 digits of B, C.
HWY_INLINE void Records(const std::int32_t* HWY_RESTRICT groups,
                        std::uint8_t* HWY_RESTRICT records) {
  const DU32 du32;
  const DU8 du8;
  alignas(16) static constexpr std::uint8_t kFrom[16] = {0, 1,  2,  3,  0x80, 4,  5,  6,
                                                         7, 10, 11, 12, 13,   14, 15, 0x80};
  alignas(16) static constexpr std::uint8_t kMarks[16] = {0, 0, 0, 0, '.', 0, 0, 0,
                                                          0, 0, 0, 0, 0,   0, 0, '\t'};
  const auto text =
      FourDigitTexts(hn::BitCast(du32, hn::LoadU(hn::RebindToSigned<DU32>(), groups)));
  const auto record =
      hn::Or(hn::TableLookupBytesOr0(hn::BitCast(du8, text), hn::LoadDup128(du8, kFrom)),
             hn::LoadDup128(du8, kMarks));
  hn::StoreU(record, du8, records);
}

// Writes n <= kFormatChunk values, each followed by a tab but for the last of the
// block, whose tab may lie past the room (its place is still counted).
char* WriteChunk(char* out, const double* HWY_RESTRICT values, std::int32_t n, bool endsBlock) {
  const auto lanes = static_cast<std::int32_t>(hn::Lanes(D()));
  const auto recordLanes = static_cast<std::int32_t>(hn::Lanes(DU32()) / 4);
  alignas(64) std::int32_t groups[4 * (detail::kFormatChunk + detail::kFormatMaxLanes)];
  alignas(64) std::uint8_t records[16 * (detail::kFormatChunk + detail::kFormatMaxLanes) + 16];
  alignas(64) std::int32_t info[detail::kFormatChunk + detail::kFormatMaxLanes];
  for (std::int32_t k = 0; k < n; k += lanes) {
    if (k + lanes <= n) {
      Groups(values + k, groups + 4 * k, info + k);
    } else {
      double padded[detail::kFormatMaxLanes];
      for (std::int32_t i = 0; i < lanes; ++i) padded[i] = k + i < n ? values[k + i] : 1.0;
      Groups(padded, groups + 4 * k, info + k);
    }
  }
  for (std::int32_t k = 0; k < n; k += recordLanes) Records(groups + 4 * k, records + 16 * k);
  for (std::int32_t i = 0; i < n; ++i) {
    const auto digits = static_cast<std::uint32_t>(info[i]) & 15u;
    if (digits == 0) {
      out = WriteSample(out, values[i]);
      if (!endsBlock || i + 1 < n) *out = '\t';
      ++out;
      continue;
    }
    *out = '-';
    out += static_cast<std::uint32_t>(info[i]) >> 4;
    // The record from its first digit, 16 bytes: what comes past the tab from the next
    // record is overwritten by the next value.
    std::memcpy(out, records + 16 * i + 4 - digits, 16);
    out += digits + 12;
  }
  return out;
}

char* WriteSamplesLanes(char* out, const double* HWY_RESTRICT values, std::int32_t count,
                        bool tabFirst) {
  if (count == 0) return out;
  if constexpr (std::endian::native != std::endian::little) {
    return WriteSamplesOneByOne(out, values, count, tabFirst);
  }
  if (hn::Lanes(D()) > detail::kFormatMaxLanes || hn::Lanes(DU32()) < 4) {
    return WriteSamplesOneByOne(out, values, count, tabFirst);
  }
  if (tabFirst) *out++ = '\t';
  for (std::int32_t start = 0; start < count; start += detail::kFormatChunk) {
    const std::int32_t n =
        count - start < detail::kFormatChunk ? count - start : detail::kFormatChunk;
    out = WriteChunk(out, values + start, n, start + n == count);
  }
  return out - 1;  // the last value's tab
}
#endif

}  // namespace HWY_NAMESPACE
}  // namespace sampling
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace sampling {

HWY_EXPORT(WriteSamplesLanes);

char* WriteSamples(char* out, const double* values, std::int32_t count, bool tabFirst) {
  return HWY_DYNAMIC_DISPATCH(WriteSamplesLanes)(out, values, count, tabFirst);
}

}  // namespace sampling
#endif  // HWY_ONCE
