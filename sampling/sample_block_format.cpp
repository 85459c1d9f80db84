// WriteSamples in vector lanes, compiled once for every instruction set Highway targets
// here and chosen at run time like the draw's stages. Every step is exact integer or
// exact double arithmetic, so the text never depends on the lane count.
#include "sampling/sample_block_format.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "sampling/sample_format_fixed_point.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "sample_block_format.cpp"
#include <hwy/foreach_target.h>  // re-includes this file once per target
#include <hwy/highway.h>

#ifndef SAMPLING_BLOCK_FORMAT_CONSTANTS
#define SAMPLING_BLOCK_FORMAT_CONSTANTS
namespace sampling::detail {

// Values are written a chunk at a time: first every value's text into a 16-byte record,
// in lanes, then the records one after another into the output.
inline constexpr int kFormatChunk = 64;

// Here the fraction is F = f 2^52 and the tail past the tenth decimal is T / 2^12 (both
// are multiples of 2^12 in 64-bit fixed point): kRoundUpFrom in those units.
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

#if HWY_TARGET == HWY_SCALAR
// One lane has no 16-bit lanes within it: one value at a time.
char* WriteSamplesLanes(char* out, const double* HWY_RESTRICT values, std::int32_t count,
                        bool tabFirst) {
  return WriteSamplesOneByOne(out, values, count, tabFirst);
}
#else

using D = hn::ScalableTag<double>;
using DU = hn::RebindToUnsigned<D>;
using DI = hn::RebindToSigned<D>;
using D16 = hn::Repartition<std::uint16_t, DU>;
using VU = hn::Vec<DU>;

// r 100 for r < 2^52, in shifts: 64-bit products are not native everywhere.
HWY_INLINE VU TimesHundred(VU r) {
  return hn::Add(hn::Add(hn::ShiftLeft<6>(r), hn::ShiftLeft<5>(r)), hn::ShiftLeft<2>(r));
}

// The next two decimals of the fraction r / 2^52, and r becomes the rest past them.
HWY_INLINE VU NextPair(VU& r) {
  const DU du;
  const VU t = TimesHundred(r);
  r = hn::And(t, hn::Set(du, (std::uint64_t{1} << 52) - 1));
  return hn::ShiftRight<52>(t);
}

// Every 16-bit lane p < 100 as its two ASCII digits, the first in the lower byte:
// p / 10 = p 6554 >> 16 for p < 16384.
HWY_INLINE VU PairTexts(VU pairs) {
  const D16 d16;
  const auto p = hn::BitCast(d16, pairs);
  const auto tens = hn::MulHigh(p, hn::Set(d16, 6554));
  const auto ones = hn::Sub(p, hn::Mul(tens, hn::Set(d16, 10)));
  return hn::BitCast(DU(), hn::Add(hn::Or(tens, hn::ShiftLeft<8>(ones)), hn::Set(d16, 0x3030)));
}

// A pair of decimals that rounding took to 100 becomes 00 and carries into the pair
// before it.
HWY_INLINE void Carry(VU& pair, VU& before) {
  const DU du;
  const auto carry = hn::Eq(pair, hn::Set(du, 100));
  pair = hn::IfThenZeroElse(carry, pair);
  before = hn::Add(before, hn::IfThenElseZero(carry, hn::Set(du, 1)));
}

// Where 1 <= |x| < 10^4: the record "iiii.dddddddddd\t" (the integer part right-aligned
// in its 4 bytes, leading zeros and all) and info = the integer digits + 16 for a minus
// sign. Elsewhere info = 0, for the general path; so too where rounding carries out of
// the last 8 decimals, as in detail::WriteOneToTenMillion.
HWY_INLINE void Records(const double* HWY_RESTRICT values, std::uint64_t* HWY_RESTRICT records,
                        std::uint64_t* HWY_RESTRICT info) {
  const D d;
  const DU du;
  const DI di;
  const hn::Vec<D> x = hn::LoadU(d, values);
  const VU sign = hn::ShiftRight<63>(hn::BitCast(du, x));
  const hn::Vec<D> magnitude = hn::Abs(x);
  const auto inRange = hn::And(hn::Ge(magnitude, hn::Set(d, 1.0)), hn::Lt(magnitude, hn::Set(d, 1e4)));
  const hn::Vec<D> a = hn::IfThenElse(inRange, magnitude, hn::Set(d, 1.0));
  // a = ip + f exactly: f has no bits below 2^-52 (a >= 1), so f + 1 is exact and its
  // low 52 bits are F = f 2^52; ip + 2^52 is exact too.
  const hn::Vec<D> ipDouble = hn::Floor(a);
  const VU one = hn::BitCast(du, hn::Set(d, 1.0));
  const VU twoTo52 = hn::BitCast(du, hn::Set(d, 0x1p52));
  VU rest = hn::Sub(hn::BitCast(du, hn::Add(hn::Sub(a, ipDouble), hn::Set(d, 1.0))), one);
  const VU ip = hn::Sub(hn::BitCast(du, hn::Add(ipDouble, hn::Set(d, 0x1p52))), twoTo52);
  // floor(F 10^10 / 2^52) as five pairs of decimals, and the tail past them.
  const VU p1 = NextPair(rest);
  VU p2 = NextPair(rest);
  VU p3 = NextPair(rest);
  VU p4 = NextPair(rest);
  VU p5 = NextPair(rest);
  // The integer digits, and the tenth decimal rounded up by the tail as in
  // detail::WriteOneToTenMillion (j = 8 - digits).
  const auto ipSigned = hn::BitCast(di, ip);
  const auto tens = hn::Gt(ipSigned, hn::Set(di, 9));
  const auto hundreds = hn::Gt(ipSigned, hn::Set(di, 99));
  const auto thousands = hn::Gt(ipSigned, hn::Set(di, 999));
  const auto digits = hn::Sub(
      hn::Sub(hn::Sub(hn::Set(di, 1), hn::VecFromMask(di, tens)), hn::VecFromMask(di, hundreds)),
      hn::VecFromMask(di, thousands));
  const auto roundUpFrom = [&](std::size_t j) {
    return hn::Set(di, static_cast<std::int64_t>(detail::kRoundUpFrom52[j]));
  };
  const auto from = hn::IfThenElse(
      thousands, roundUpFrom(4),
      hn::IfThenElse(hundreds, roundUpFrom(5), hn::IfThenElse(tens, roundUpFrom(6), roundUpFrom(7))));
  p5 = hn::Add(p5, hn::IfThenZeroElse(hn::RebindMask(du, hn::Lt(hn::BitCast(di, rest), from)),
                                      hn::Set(du, 1)));
  Carry(p5, p4);
  Carry(p4, p3);
  Carry(p3, p2);
  const auto fast = hn::AndNot(hn::Eq(p2, hn::Set(du, 100)), hn::RebindMask(du, inRange));
  // ip / 100 = ip 10486 >> 20 for ip < 43699, in the lowest 16-bit lane of each.
  const D16 d16;
  const auto ip16 = hn::BitCast(d16, ip);
  const auto ipHigh = hn::ShiftRight<4>(hn::MulHigh(ip16, hn::Set(d16, 10486)));
  const auto ipLow = hn::Sub(ip16, hn::Mul(ipHigh, hn::Set(d16, 100)));
  const VU ipPairs = hn::Or(hn::BitCast(du, ipHigh), hn::ShiftLeft<16>(hn::BitCast(du, ipLow)));
  // Bytes 0-7: "iiii" "dd" from p1, then p2's pair split over the two words.
  const VU first = PairTexts(
      hn::Or(hn::Or(ipPairs, hn::ShiftLeft<32>(p1)), hn::ShiftLeft<48>(p2)));
  const VU second = PairTexts(hn::Or(hn::Or(p3, hn::ShiftLeft<16>(p4)), hn::ShiftLeft<32>(p5)));
  const VU low = hn::Or(hn::Or(hn::And(first, hn::Set(du, 0xFFFFFFFFu)),
                               hn::Set(du, std::uint64_t{'.'} << 32)),
                        hn::ShiftLeft<40>(hn::ShiftRight<32>(first)));
  const VU high = hn::Or(hn::Or(hn::ShiftRight<56>(first),
                                hn::And(hn::ShiftLeft<8>(second), hn::Set(du, 0x00FFFFFFFFFFFFFFu))),
                         hn::Set(du, std::uint64_t{'\t'} << 56));
  hn::StoreInterleaved2(low, high, du, records);
  hn::StoreU(hn::IfThenElseZero(fast, hn::Add(hn::BitCast(du, digits), hn::ShiftLeft<4>(sign))), du,
             info);
}

// Writes n <= kFormatChunk values, each followed by a tab but for the last of the
// block, whose tab may lie past the room (its place is still counted).
char* WriteChunk(char* out, const double* HWY_RESTRICT values, std::int32_t n, bool endsBlock) {
  constexpr int kMaxLanes = 16;
  const D d;
  const auto lanes = static_cast<std::int32_t>(hn::Lanes(d));
  alignas(64) std::uint64_t records[2 * detail::kFormatChunk + 2 * kMaxLanes + 2];
  alignas(64) std::uint64_t info[detail::kFormatChunk + kMaxLanes];
  for (std::int32_t k = 0; k < n; k += lanes) {
    if (k + lanes <= n) {
      Records(values + k, records + 2 * k, info + k);
    } else {
      double padded[kMaxLanes];
      for (std::int32_t i = 0; i < lanes; ++i) padded[i] = k + i < n ? values[k + i] : 1.0;
      Records(padded, records + 2 * k, info + k);
    }
  }
  const auto* text = reinterpret_cast<const char*>(records);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::uint64_t digits = info[i] & 15u;
    if (digits == 0) {
      out = WriteSample(out, values[i]);
      if (!endsBlock || i + 1 < n) *out = '\t';
      ++out;
      continue;
    }
    *out = '-';
    out += info[i] >> 4;
    // The record from its first digit, 16 bytes: what comes past the tab from the next
    // record is overwritten by the next value.
    std::memcpy(out, text + 16 * i + 4 - digits, 16);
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
  if (hn::Lanes(D()) > 16) return WriteSamplesOneByOne(out, values, count, tabFirst);
  if (tabFirst) *out++ = '\t';
  for (std::int32_t start = 0; start < count; start += detail::kFormatChunk) {
    const std::int32_t n = count - start < detail::kFormatChunk ? count - start : detail::kFormatChunk;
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
