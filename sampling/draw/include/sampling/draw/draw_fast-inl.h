// The fast tier's kernels as templates over Highway's descriptor D, once per vector
// target: the block draw runs them in full vectors, and draw_fast.h's functions are the
// same templates in one lane of the baseline target, so every lane count gives the same
// bits. The build forbids contraction; the one fused multiply-add is the exact rest of a
// product (double_kernels-inl.h). The bounds are derived beside the constants in
// draw_fast.h and log_float_table.h.

// Included once per target: the guard flips with Highway's target toggle.
#if defined(SAMPLING_DRAW_DRAW_FAST_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef SAMPLING_DRAW_DRAW_FAST_INL_H_
#undef SAMPLING_DRAW_DRAW_FAST_INL_H_
#else
#define SAMPLING_DRAW_DRAW_FAST_INL_H_
#endif

#include <hwy/highway.h>

#include <bit>
#include <cstdint>

#include "sampling/draw/draw_fast.h"
#include "sampling/draw/log_float_table.h"
#include "sampling/numerics/double_kernels-inl.h"
#include "sampling/numerics/double_kernels.h"

#ifndef SAMPLING_DRAW_FAST_TABLES
#define SAMPLING_DRAW_FAST_TABLES
namespace sampling::detail {

inline constexpr auto kLogCentre = ColumnOf(kLogTable, &LogTableEntry::c);
inline constexpr auto kLogHigh = ColumnOf(kLogTable, &LogTableEntry::minusLogHigh);
inline constexpr auto kLogLow = ColumnOf(kLogTable, &LogTableEntry::minusLogLow);

}  // namespace sampling::detail
#endif

HWY_BEFORE_NAMESPACE();
namespace sampling {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// LogOfFloat for x, a positive float held exactly in a double. The float's table index,
// exponent and reduced argument come from the double's bits just as from the float's:
// the double's bits less those of 0x1.66p-1 are the float's difference times 2^29, and
// a subnormal float is a normal double, so no rescaling is needed.
template <class D>
HWY_INLINE hn::Vec<D> LogOfFloat(D d, hn::Vec<D> x) {
  using V = hn::Vec<D>;
  const hn::RebindToSigned<D> di;
  const hn::RebindToUnsigned<D> du;
  const auto bits = hn::BitCast(di, x);
  constexpr auto kOffset = std::bit_cast<std::int64_t>(static_cast<double>(kLogReducedLow));
  const auto offset = hn::Sub(bits, hn::Set(di, kOffset));
  const auto k = hn::ShiftRight<52>(offset);
  // Bits 45 to 51 alone: a logical shift gives them as the arithmetic one (which AVX2
  // lacks for 64-bit lanes) does.
  const auto index = hn::BitCast(
      di, hn::And(hn::ShiftRight<45>(hn::BitCast(du, offset)), hn::Set(du, std::uint64_t{127})));
  const V z = hn::BitCast(
      d,
      hn::Sub(bits, hn::And(offset, hn::Set(di, static_cast<std::int64_t>(0xFFF0000000000000u)))));
  const V c = hn::GatherIndex(d, detail::kLogCentre.value, index);
  const V r = z * c - hn::Set(d, 1.0);
  const V r2 = r * r;
  const V q0 = hn::Set(d, -0.5) + r * hn::Set(d, kLogThird);
  const V q1 = hn::Set(d, -0.25) + r * hn::Set(d, kLogFifth);
  const V q2 = hn::Set(d, kLogMinusSixth) + r * hn::Set(d, kLogSeventh);
  const V q = q0 + r2 * (q1 + r2 * (q2 + r2 * hn::Set(d, kLogMinusEighth)));
  const V p = r + r2 * q;
  // k (|k| < 2^11) as a double. Where the conversion is emulated: 1.5 * 2^52 + k, of
  // spacing 1, has k in its low bits.
  const V kk = [&] {
    if constexpr (kEmulatedInt64Conversion) {
      constexpr auto kShifterBits = std::bit_cast<std::int64_t>(kIntegerShifter);
      return hn::BitCast(d, hn::Add(k, hn::Set(di, kShifterBits))) - hn::Set(d, kIntegerShifter);
    } else {
      return hn::ConvertTo(d, k);
    }
  }();
  const TwoParts<V> head =
      TwoSum(kk * hn::Set(d, kLn2High), hn::GatherIndex(d, detail::kLogHigh.value, index));
  const V small = kk * hn::Set(d, kLn2Low) + hn::GatherIndex(d, detail::kLogLow.value, index);
  return head.hi + ((small + head.lo) + p);
}

// RN64(h + l) - h for a normal double h with 2^-900 <= |h| <= 2^900 and |l| <= ulp(h)/2.
// h + l lies in the binade of h, whose 64-bit quantum is q = ulp(h) / 2^11, except when
// h is a power of two and l pulls towards zero: then in the binade below, with quantum
// q/2. Adding and removing c = 1.5 * 2^52 q rounds l to a multiple of q, ties to even:
// l + c lies in [2^52 q, 2^53 q) (|l| <= 2^11 q), where the spacing of doubles is q, and
// c / q = 3 * 2^51 is even; since h / q is a multiple of 2^10, the parity of the
// multiple of q is that of the whole value's 64-bit significand. The subtraction is
// exact (Sterbenz). The result is a multiple of q with |result| <= ulp(h)/2.
// The binade is read from the bits of |h|, less one when l pulls towards zero: that
// leaves the exponent alone unless h is a power of two, whose predecessor lies in the
// binade below. For l = 0 the result is 0 whatever c is.
template <class D>
HWY_INLINE hn::Vec<D> RoundLowPartTo64Bits(D d, hn::Vec<D> h, hn::Vec<D> l) {
  const hn::RebindToUnsigned<D> du;
  const auto hBits = hn::BitCast(du, h);
  const auto towardsZero = hn::ShiftRight<63>(hn::Xor(hn::BitCast(du, l), hBits));
  const auto biased =
      hn::ShiftRight<52>(hn::Sub(hn::And(hBits, hn::Set(du, 0x7FFFFFFFFFFFFFFFu)), towardsZero));
  const hn::Vec<D> c = hn::BitCast(d, hn::Or(hn::ShiftLeft<52>(hn::Sub(biased, hn::Set(du, 11u))),
                                             hn::Set(du, std::uint64_t{1} << 51)));
  return (l + c) - c;
}

// The exponent a = RN64(mu + RN64(sigma z)) as high + low, for a row that
// RowTakesExponentFast admits (sigma = sigmaHigh + sigmaLow by Veltkamp's split):
// - s1 of 26 bits and s2 of 26 bits and a sign, so s1 z and s2 z (z has 24 bits) are
//   exact, and FastTwoSum (|s1| >= |s2|) makes the exact product P into ph + pl with
//   |pl| <= ulp(ph)/2; RN64(P) = ph + RoundLowPartTo64Bits(ph, pl);
// - mu + ph = th + tl exactly (TwoSum); when tl + sl is exact too (checked: TwoSum's rest
//   is zero), TwoSum(th, tl + sl) holds the exact sum with a low part within half an ulp,
//   and the same rounding gives RN64 of it.
// The row's range keeps every product and sum far from overflow and underflow. `exact`
// is false for a zero deviate, low parts that do not add exactly and a nonzero a below
// 2^-900; such lanes hold what they hold, and the caller masks them. Exact cancellation
// gives +0 and a low part of 0, as IEEE rounds it (a -0 would need mu = -0 and a zero
// product).
template <class D>
struct ExponentLanes {
  hn::Vec<D> high;
  hn::Vec<D> low;
  hn::Mask<D> exact;
};

template <class D>
HWY_INLINE ExponentLanes<D> ExponentFast(D d, hn::Vec<D> mu, hn::Vec<D> sigmaHigh,
                                         hn::Vec<D> sigmaLow, hn::Vec<D> z) {
  using V = hn::Vec<D>;
  const TwoParts<V> product = FastTwoSum(sigmaHigh * z, sigmaLow * z);
  const V productLow = RoundLowPartTo64Bits(d, product.hi, product.lo);
  const TwoParts<V> t = TwoSum(mu, product.hi);
  const TwoParts<V> rest = TwoSum(t.lo, productLow);
  const TwoParts<V> a = TwoSum(t.hi, rest.hi);
  const V zero = hn::Zero(d);
  const auto exact = hn::And(
      hn::And(hn::Ne(z, zero), hn::Eq(rest.lo, zero)),
      hn::Or(hn::Eq(a.hi, zero), hn::Ge(hn::Abs(a.hi), hn::Set(d, detail::kRoundLowPartMinimum))));
  return {a.hi, RoundLowPartTo64Bits(d, a.hi, a.lo), exact};
}

// What the exponent aHigh + aLow (|aHigh| <= kFastExpRange) makes of a draw, in the
// lanes' encoding: the kept value, +infinity for a redraw, NaN where the bounds cannot
// decide.
template <class D>
HWY_INLINE hn::Vec<D> DrawStepFast(D d, hn::Vec<D> shift, hn::Vec<D> maxDuration, hn::Vec<D> aHigh,
                                   hn::Vec<D> aLow) {
  using V = hn::Vec<D>;
  const TwoParts<V> x = ExpDoubleDouble(d, aHigh, aLow);
  const auto belowCap = hn::Lt(x.hi * hn::Set(d, detail::kCapSlack), hn::Set(d, kLogNormalCap));
  const auto aboveCap = hn::Ge(x.hi, hn::Set(d, detail::kCapRedrawBound));
  // Not FastTwoSum: shift may cancel most of x.
  TwoParts<V> sum = TwoSum(shift, x.hi);
  sum = TwoSum(sum.hi, sum.lo + x.lo);
  // Both defining roundings and our own error, doubled for the rounding of the bounds.
  const V error = hn::Set(d, 2.0) *
                  (hn::Abs(x.hi) * hn::Set(d, kExpDoubleDoubleError + detail::kDefinedExpError) +
                   hn::Abs(sum.hi) * hn::Set(d, detail::kDefinedSumError));
  const V low = sum.hi + (sum.lo - error);
  const V high = sum.hi + (sum.lo + error);
  const auto below = hn::Lt(high, maxDuration);
  const auto keep = hn::And(hn::And(belowCap, below), hn::Eq(low, high));
  const auto redraw = hn::Or(hn::AndNot(belowCap, aboveCap),
                             hn::AndNot(below, hn::And(belowCap, hn::Gt(low, maxDuration))));
  return hn::IfThenElse(
      keep, low,
      hn::IfThenElse(redraw, hn::Set(d, kRedrawCandidate), hn::Set(d, kUndecidedCandidate)));
}

// sqrt(-2 ln(s) / s) * u rounded to float where the double result decides it, for the
// floats u and s held in doubles; NaN where it does not (s = 0 makes the deviate NaN: the
// defining way).
template <class D>
HWY_INLINE hn::Vec<D> PolarDeviateFast(D d, hn::Vec<D> u, hn::Vec<D> s) {
  using V = hn::Vec<D>;
  const hn::Rebind<float, D> df;
  const V r = hn::Sqrt(hn::Set(d, -2.0) * LogOfFloat(d, s) / s) * u;
  const V slack = hn::Abs(r) * hn::Set(d, detail::kMargin);
  const V low = hn::PromoteTo(d, hn::DemoteTo(df, r - slack));
  const V high = hn::PromoteTo(d, hn::DemoteTo(df, r + slack));
  const auto decided = hn::And(hn::Eq(low, high), hn::Gt(s, hn::Zero(d)));
  return hn::IfThenElse(decided, low, hn::Set(d, kUndecidedCandidate));
}

}  // namespace HWY_NAMESPACE
}  // namespace sampling
HWY_AFTER_NAMESPACE();

#endif  // per-target guard
