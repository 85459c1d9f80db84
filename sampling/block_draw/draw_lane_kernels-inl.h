// The double and double-double kernels of the block draw in vector lanes, once per
// Highway target: each repeats, operation for operation and in the same order, its
// scalar form in double_kernels.h, draw_exponent.h and log_float_kernel.h, whose
// comments derive the bounds. The tests compare the two forms bit for bit on every
// target.

// Included once per target: the guard flips with Highway's target toggle.
#if defined(SAMPLING_BLOCK_DRAW_LANE_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef SAMPLING_BLOCK_DRAW_LANE_KERNELS_INL_H_
#undef SAMPLING_BLOCK_DRAW_LANE_KERNELS_INL_H_
#else
#define SAMPLING_BLOCK_DRAW_LANE_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "sampling/draw/log_float_kernel.h"
#include "sampling/numerics/double_kernels.h"

#ifndef SAMPLING_BLOCK_DRAW_LANE_TABLES
#define SAMPLING_BLOCK_DRAW_LANE_TABLES
namespace sampling::detail {

// The kernels' tables, one array per column, for gathers by index.
template <std::size_t Size, class Entry, class Column>
constexpr auto ColumnOf(const Entry (&table)[Size], Column column) {
  struct Values {
    double value[Size];
  } values{};
  for (std::size_t i = 0; i < Size; ++i) values.value[i] = table[i].*column;
  return values;
}

inline constexpr auto kLogCentre = ColumnOf(kLogTable, &LogTableEntry::c);
inline constexpr auto kLogHigh = ColumnOf(kLogTable, &LogTableEntry::minusLogHigh);
inline constexpr auto kLogLow = ColumnOf(kLogTable, &LogTableEntry::minusLogLow);
inline constexpr auto kExp2High = ColumnOf(kExp2Table, &DoubleDouble::hi);
inline constexpr auto kExp2Low = ColumnOf(kExp2Table, &DoubleDouble::lo);

}  // namespace sampling::detail
#endif

HWY_BEFORE_NAMESPACE();
namespace sampling {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<double>;
using DI = hn::RebindToSigned<D>;
using DU = hn::RebindToUnsigned<D>;
using DF = hn::Rebind<float, D>;
using V = hn::Vec<D>;
using VI = hn::Vec<DI>;
using M = hn::Mask<D>;

struct VPair {
  V hi;
  V lo;
};

HWY_INLINE VPair TwoSumLanes(V a, V b) {
  const V s = hn::Add(a, b);
  const V bb = hn::Sub(s, a);
  return {s, hn::Add(hn::Sub(a, hn::Sub(s, bb)), hn::Sub(b, bb))};
}

HWY_INLINE VPair FastTwoSumLanes(V a, V b) {
  const V s = hn::Add(a, b);
  return {s, hn::Sub(b, hn::Sub(s, a))};
}

HWY_INLINE V SplitHigh(V a) {
  const D d;
  const V ca = hn::Mul(hn::Set(d, kVeltkampSplitter), a);
  return hn::Sub(ca, hn::Sub(ca, a));
}

HWY_INLINE VPair TwoProductLanes(V a, V b) {
#if HWY_NATIVE_FMA
  // The rest a b - p is a double, and one fused operation gives it exactly: the same
  // bits as the split below.
  const V p = hn::Mul(a, b);
  return {p, hn::MulSub(a, b, p)};
#else
  const V aHigh = SplitHigh(a);
  const V aLow = hn::Sub(a, aHigh);
  const V bHigh = SplitHigh(b);
  const V bLow = hn::Sub(b, bHigh);
  const V p = hn::Mul(a, b);
  const V rest = hn::Add(hn::Add(hn::Add(hn::Sub(hn::Mul(aHigh, bHigh), p), hn::Mul(aHigh, bLow)),
                                 hn::Mul(aLow, bHigh)),
                         hn::Mul(aLow, bLow));
  return {p, rest};
#endif
}

// LogOfFloat for x, a positive float held exactly in a double. The float's table index,
// exponent and reduced argument come from the double's bits just as from the float's:
// the double's bits less those of 0x1.66p-1 are the float's difference times 2^29, and
// a subnormal float is a normal double, so no rescaling is needed.
HWY_INLINE V LogOfFloatLanes(V x) {
  const D d;
  const DI di;
  const VI bits = hn::BitCast(di, x);
  constexpr auto kOffset = std::bit_cast<std::int64_t>(static_cast<double>(kLogReducedLow));
  const VI offset = hn::Sub(bits, hn::Set(di, kOffset));
  const VI k = hn::ShiftRight<52>(offset);
  const VI index = hn::And(hn::ShiftRight<45>(offset), hn::Set(di, 127));
  const V z = hn::BitCast(
      d,
      hn::Sub(bits, hn::And(offset, hn::Set(di, static_cast<std::int64_t>(0xFFF0000000000000u)))));
  const V c = hn::GatherIndex(d, detail::kLogCentre.value, index);
  const V r = hn::Sub(hn::Mul(z, c), hn::Set(d, 1.0));
  const V r2 = hn::Mul(r, r);
  const V q0 = hn::Add(hn::Set(d, -0.5), hn::Mul(r, hn::Set(d, kLogThird)));
  const V q1 = hn::Add(hn::Set(d, -0.25), hn::Mul(r, hn::Set(d, kLogFifth)));
  const V q2 = hn::Add(hn::Set(d, kLogMinusSixth), hn::Mul(r, hn::Set(d, kLogSeventh)));
  const V q = hn::Add(
      q0,
      hn::Mul(r2, hn::Add(q1, hn::Mul(r2, hn::Add(q2, hn::Mul(r2, hn::Set(d, kLogMinusEighth)))))));
  const V p = hn::Add(r, hn::Mul(r2, q));
  const V kk = hn::ConvertTo(d, k);
  const VPair head = TwoSumLanes(hn::Mul(kk, hn::Set(d, kLn2High)),
                                 hn::GatherIndex(d, detail::kLogHigh.value, index));
  const V small =
      hn::Add(hn::Mul(kk, hn::Set(d, kLn2Low)), hn::GatherIndex(d, detail::kLogLow.value, index));
  return hn::Add(head.hi, hn::Add(hn::Add(small, head.lo), p));
}

// detail::RoundLowPartTo64Bits.
HWY_INLINE V RoundLowPartLanes(V h, V l) {
  const D d;
  const DU du;
  const auto hBits = hn::BitCast(du, h);
  const auto towardsZero = hn::ShiftRight<63>(hn::Xor(hn::BitCast(du, l), hBits));
  const auto biased =
      hn::ShiftRight<52>(hn::Sub(hn::And(hBits, hn::Set(du, 0x7FFFFFFFFFFFFFFFu)), towardsZero));
  const V c = hn::BitCast(d, hn::Or(hn::ShiftLeft<52>(hn::Sub(biased, hn::Set(du, 11u))),
                                    hn::Set(du, std::uint64_t{1} << 51)));
  return hn::Sub(hn::Add(l, c), c);
}

// ExpDoubleDouble.
HWY_INLINE VPair ExpLanes(V aHigh, V aLow) {
  const D d;
  const DI di;
  const V shifter = hn::Set(d, kIntegerShifter);
  const V n = hn::Sub(hn::Add(hn::Mul(aHigh, hn::Set(d, kInverseLn2Part)), shifter), shifter);
  const VPair head = TwoSumLanes(hn::Sub(aHigh, hn::Mul(n, hn::Set(d, kLn2Part1))),
                                 hn::Neg(hn::Mul(n, hn::Set(d, kLn2Part2))));
  const VPair r =
      TwoSumLanes(head.hi, hn::Add(head.lo, hn::Sub(aLow, hn::Mul(n, hn::Set(d, kLn2Part3)))));
  const V x = r.hi;
  V p = hn::Set(d, kInverseFactorial8);
  p = hn::Add(hn::Mul(p, x), hn::Set(d, kInverseFactorial7));
  p = hn::Add(hn::Mul(p, x), hn::Set(d, kInverseFactorial6));
  p = hn::Add(hn::Mul(p, x), hn::Set(d, kInverseFactorial5));
  p = hn::Add(hn::Mul(p, x), hn::Set(d, kInverseFactorial4));
  p = hn::Add(hn::Mul(p, x), hn::Set(d, kInverseFactorial3));
  p = hn::Add(hn::Mul(p, x), hn::Set(d, 0.5));
  p = hn::Add(hn::Mul(hn::Mul(p, x), x), hn::Mul(x, r.lo));
  VPair e = FastTwoSumLanes(hn::Set(d, 1.0), r.hi);
  e = FastTwoSumLanes(e.hi, hn::Add(e.lo, hn::Add(r.lo, p)));
  const VI ni = hn::ConvertTo(di, n);
  const VI index = hn::And(ni, hn::Set(di, 31));
  const V tHigh = hn::GatherIndex(d, detail::kExp2High.value, index);
  const V tLow = hn::GatherIndex(d, detail::kExp2Low.value, index);
  VPair product = TwoProductLanes(tHigh, e.hi);
  product = FastTwoSumLanes(
      product.hi, hn::Add(product.lo, hn::Add(hn::Mul(tHigh, e.lo), hn::Mul(tLow, e.hi))));
  const V scale =
      hn::BitCast(d, hn::ShiftLeft<52>(hn::Add(hn::ShiftRight<5>(ni), hn::Set(di, 1023))));
  return {hn::Mul(product.hi, scale), hn::Mul(product.lo, scale)};
}

}  // namespace HWY_NAMESPACE
}  // namespace sampling
HWY_AFTER_NAMESPACE();

#endif  // per-target guard
