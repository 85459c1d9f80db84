// The type stream's words and fast path in vector lanes, compiled once for every
// instruction set Highway targets here and chosen at run time (one choice for all the
// engine's lane code, sampling/vectors). Each lane repeats, operation for operation and
// in the same order, the scalar steps of fast_type_kernels.h and type_stream_sample.cpp
// (the build forbids contraction; products are split as the scalar TwoProduct splits
// them), or a shorter form shown beside it to give the same bits, so every lane count
// gives the same bits; the bounds are derived beside the scalar code.
#include "type_stream_lanes.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "fast_type_kernels.h"
#include "sampling/numerics/double_kernels.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "type_stream_lanes.cpp"
#include <hwy/foreach_target.h>  // re-includes this file once per target
#include <hwy/highway.h>

#include "sampling/numerics/double_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace sampling {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<double>;
using DU = hn::RebindToUnsigned<D>;
using DI = hn::RebindToSigned<D>;
using V = hn::Vec<D>;
using VU = hn::Vec<DU>;
using VI = hn::Vec<DI>;
using M = hn::Mask<D>;

// The most lanes a vector of doubles has on any target, for the buffers of a last,
// partial vector.
constexpr std::size_t kMostLanes = 64;

using Pair = TwoParts<V>;

HWY_INLINE V Constant(double value) { return hn::Set(D(), value); }

// Magnitude: the sign bit cleared.
HWY_INLINE V MagnitudeLanes(V x) { return hn::Abs(x); }

// x with its sign flipped where flip has all bits set: IfThenElse(flip, -x, x).
HWY_INLINE V FlipSign(V x, V flip) { return hn::Xor(x, hn::And(flip, hn::Set(D(), -0.0))); }

// TwoProduct by the split, for the same bits wherever the product lands.
HWY_INLINE Pair SplitProduct(V a, V b) {
  return TwoProductBySplit(a, b, Constant(kVeltkampSplitter));
}

// TwoProduct (fused where the target has it) takes only products where a b and its rest
// are normal, as they are for every product below that takes it (u F with u >= 2^-54
// and F >= 2^-21; Phi's h^2, gamma h^2 / 2 and phi(g) S with |h| >= 2^-60 or 0,
// phi(g) >= 2^-77; 2^(j/32) e(r)): then the rest is a double, the split's bits.
HWY_INLINE Pair ExactProduct(V a, V b) { return TwoProduct(D(), a, b); }

// Multiply of type_stream_sample.cpp.
template <bool Exact>
HWY_INLINE Pair MultiplyLanes(Pair a, V bHigh, V bLow) {
  Pair p = Exact ? ExactProduct(a.hi, bHigh) : SplitProduct(a.hi, bHigh);
  p.lo = hn::Add(p.lo, hn::Add(hn::Mul(a.hi, bLow), hn::Mul(a.lo, bHigh)));
  return FastTwoSum(p.hi, p.lo);
}

// A column of a table of doubles, at row index: rows of 2^StrideShift doubles.
template <int StrideShift, int Column>
HWY_INLINE V Gather(const double* table, VI index) {
  const VI at = hn::Add(hn::ShiftLeft<StrideShift>(index), hn::Set(DI(), Column));
  return hn::GatherIndex(D(), table, at);
}

#if HWY_TARGET == HWY_AVX2
// On AVX2 (four lanes) whole rows loaded and transposed take less time than a gather a
// column; the values are the same.
HWY_INLINE void RowIndices(VI index, std::int64_t (&at)[4]) { hn::StoreU(index, DI(), at); }

// Columns 0 .. 3 of a table of rows of four doubles, at row index.
HWY_INLINE void GatherRowsOfFour(const double* table, VI index, V& c0, V& c1, V& c2, V& c3) {
  const D d;
  std::int64_t at[4];
  RowIndices(index, at);
  const V r0 = hn::LoadU(d, table + 4 * at[0]);
  const V r1 = hn::LoadU(d, table + 4 * at[1]);
  const V r2 = hn::LoadU(d, table + 4 * at[2]);
  const V r3 = hn::LoadU(d, table + 4 * at[3]);
  // Within each 128-bit half: {r0[0], r1[0] | r0[2], r1[2]} and so on.
  const V t0 = hn::InterleaveLower(d, r0, r1);
  const V t1 = hn::InterleaveUpper(d, r0, r1);
  const V t2 = hn::InterleaveLower(d, r2, r3);
  const V t3 = hn::InterleaveUpper(d, r2, r3);
  c0 = hn::ConcatLowerLower(d, t2, t0);
  c1 = hn::ConcatLowerLower(d, t3, t1);
  c2 = hn::ConcatUpperUpper(d, t2, t0);
  c3 = hn::ConcatUpperUpper(d, t3, t1);
}

// Columns 0 and 1 of a table of rows of two doubles, at row index.
HWY_INLINE void GatherRowsOfTwo(const double* table, VI index, V& c0, V& c1) {
  const D d;
  const hn::Half<D> dh;
  std::int64_t at[4];
  RowIndices(index, at);
  // {row 0, row 2} and {row 1, row 3}, each row's two doubles side by side.
  const V even = hn::Combine(d, hn::LoadU(dh, table + 2 * at[2]), hn::LoadU(dh, table + 2 * at[0]));
  const V odd = hn::Combine(d, hn::LoadU(dh, table + 2 * at[3]), hn::LoadU(dh, table + 2 * at[1]));
  c0 = hn::InterleaveLower(d, even, odd);
  c1 = hn::InterleaveUpper(d, even, odd);
}
#else
HWY_INLINE void GatherRowsOfFour(const double* table, VI index, V& c0, V& c1, V& c2, V& c3) {
  c0 = Gather<2, 0>(table, index);
  c1 = Gather<2, 1>(table, index);
  c2 = Gather<2, 2>(table, index);
  c3 = Gather<2, 3>(table, index);
}

HWY_INLINE void GatherRowsOfTwo(const double* table, VI index, V& c0, V& c1) {
  c0 = Gather<1, 0>(table, index);
  c1 = Gather<1, 1>(table, index);
}
#endif

// ExpAccurate; lanes out of its range give garbage, never a fault.
HWY_INLINE Pair ExpAccurateLanes(V aHigh, V aLow) {
  const D d;
  const DI di;
  const V shifter = Constant(kIntegerShifter);
  const V shifted = hn::Add(hn::Mul(aHigh, Constant(kInverseLn2Part)), shifter);
  const V n = hn::Sub(shifted, shifter);
  const Pair head = TwoSum(hn::Sub(aHigh, hn::Mul(n, Constant(kLn2Part1))),
                           hn::Neg(hn::Mul(n, Constant(kLn2Part2))));
  const Pair r = TwoSum(head.hi, hn::Add(head.lo, hn::Sub(aLow, hn::Mul(n, Constant(kLn2Part3)))));
  const V x = r.hi;
  V p = Constant(kInverseFactorial8);
  p = hn::Add(hn::Mul(p, x), Constant(kInverseFactorial7));
  p = hn::Add(hn::Mul(p, x), Constant(kInverseFactorial6));
  p = hn::Add(hn::Mul(p, x), Constant(kInverseFactorial5));
  p = hn::Add(hn::Mul(p, x), Constant(kInverseFactorial4));
  p = hn::Add(hn::Mul(p, x), Constant(kInverseFactorial3));
  const V cube = hn::Mul(p, hn::Mul(hn::Mul(x, x), x));
  // x^2 and its rest are normal unless 0 < |x| < 2^-400, which hardly a vector has.
  const V xMagnitude = hn::Abs(x);
  const M tinyX = hn::And(hn::Gt(xMagnitude, hn::Zero(d)), hn::Lt(xMagnitude, Constant(0x1p-400)));
  const Pair square = hn::AllFalse(d, tinyX) ? ExactProduct(x, x) : SplitProduct(x, x);
  const V half = Constant(0.5);
  Pair e = FastTwoSum(Constant(1.0), x);
  const Pair halfSum = FastTwoSum(e.hi, hn::Mul(half, square.hi));
  const V inner = hn::Add(hn::Add(hn::Mul(half, square.lo), hn::Mul(x, r.lo)), cube);
  e = FastTwoSum(halfSum.hi, hn::Add(halfSum.lo, hn::Add(e.lo, hn::Add(r.lo, inner))));
  // The integer n from the shifted sum's bits (it lies in [2^52, 2^53), n its last bits):
  // the conversion's value, which some targets take many operations to give.
  const VI ni = hn::Sub(hn::BitCast(di, shifted), hn::BitCast(di, shifter));
  const VI j = hn::And(ni, hn::Set(di, 31));
  const double* table = &kExp2Table[0].hi;
  V tHigh = hn::Zero(d);
  V tLow = hn::Zero(d);
  GatherRowsOfTwo(table, j, tHigh, tLow);
  Pair product = ExactProduct(tHigh, e.hi);
  product = FastTwoSum(product.hi,
                       hn::Add(product.lo, hn::Add(hn::Mul(tHigh, e.lo), hn::Mul(tLow, e.hi))));
  // floor(n / 32) + 1023 = floor((n + 32 * 1023) / 32), the sum not negative for n >=
  // -32736 (a >= -708): a logical shift, which every target has for 64-bit lanes.
  const VU exponent =
      hn::ShiftRight<5>(hn::BitCast(DU(), hn::Add(ni, hn::Set(di, std::int64_t{32 * 1023}))));
  const V scale = hn::BitCast(d, hn::ShiftLeft<52>(exponent));
  return {hn::Mul(product.hi, scale), hn::Mul(product.lo, scale)};
}

HWY_INLINE V ExpSmallLanes(V a) {
  V p = Constant(kInverseFactorial8);
  p = hn::Add(hn::Mul(p, a), Constant(kInverseFactorial7));
  p = hn::Add(hn::Mul(p, a), Constant(kInverseFactorial6));
  p = hn::Add(hn::Mul(p, a), Constant(kInverseFactorial5));
  p = hn::Add(hn::Mul(p, a), Constant(kInverseFactorial4));
  p = hn::Add(hn::Mul(p, a), Constant(kInverseFactorial3));
  p = hn::Add(hn::Mul(p, a), Constant(0.5));
  p = hn::Add(hn::Mul(p, a), Constant(1.0));
  return hn::Add(hn::Mul(p, a), Constant(1.0));
}

// LogDouble of double_kernels.cpp for normal x > 0.
HWY_INLINE V LogLanes(V x) {
  const D d;
  const DU du;
  const VU bits = hn::BitCast(du, x);
  const VI k = hn::Sub(hn::BitCast(DI(), hn::And(hn::ShiftRight<52>(bits), hn::Set(du, 0x7FF))),
                       hn::Set(DI(), 1023));
  V f = hn::BitCast(
      d, hn::Or(hn::And(bits, hn::Set(du, 0x000FFFFFFFFFFFFFu)), hn::Set(du, 0x3FF0000000000000u)));
  const M big = hn::Gt(f, Constant(0x1.6a09e667f3bcdp+0));
  f = hn::IfThenElse(big, hn::Mul(f, Constant(0.5)), f);
  const VI kk = hn::IfThenElse(hn::RebindMask(DI(), big), hn::Add(k, hn::Set(DI(), 1)), k);
  const V t = hn::Div(hn::Sub(f, Constant(1.0)), hn::Add(f, Constant(1.0)));
  const V w = hn::Mul(t, t);
  V p = Constant(1.0 / 21.0);
  p = hn::Add(hn::Mul(p, w), Constant(1.0 / 19.0));
  p = hn::Add(hn::Mul(p, w), Constant(1.0 / 17.0));
  p = hn::Add(hn::Mul(p, w), Constant(1.0 / 15.0));
  p = hn::Add(hn::Mul(p, w), Constant(1.0 / 13.0));
  p = hn::Add(hn::Mul(p, w), Constant(1.0 / 11.0));
  p = hn::Add(hn::Mul(p, w), Constant(1.0 / 9.0));
  p = hn::Add(hn::Mul(p, w), Constant(1.0 / 7.0));
  p = hn::Add(hn::Mul(p, w), Constant(1.0 / 5.0));
  p = hn::Add(hn::Mul(p, w), Constant(1.0 / 3.0));
  const V twoT = hn::Mul(Constant(2.0), t);
  const V logF = hn::Add(twoT, hn::Mul(twoT, hn::Mul(w, p)));
  const V kd = hn::ConvertTo(d, kk);
  return hn::Add(hn::Mul(kd, Constant(kLn2High)), hn::Add(hn::Mul(kd, Constant(kLn2Low)), logF));
}

HWY_INLINE V InverseSqrtLanes(V a) {
  const D d;
  const DU du;
  V y = hn::BitCast(
      d, hn::Sub(hn::Set(du, 0x5FE6EB50C7B537A9u), hn::ShiftRight<1>(hn::BitCast(du, a))));
  for (int i = 0; i < 5; ++i) {
    y = hn::Mul(y, hn::Sub(Constant(1.5), hn::Mul(hn::Mul(hn::Mul(Constant(0.5), a), y), y)));
  }
  return y;
}

// PhiInverseStart's tail form, on the lanes of tail (the others compute on a p of its
// range).
HWY_INLINE V PhiInverseTailLanes(V p, M tail) {
  const V pTail = hn::IfThenElse(tail, p, Constant(0.01));
  const V a = hn::Mul(Constant(-2.0), LogLanes(pTail));
  const V q = hn::Mul(a, InverseSqrtLanes(a));
  V num = hn::Sub(hn::Mul(Constant(-7.784894002430293e-03), q), Constant(3.223964580411365e-01));
  num = hn::Sub(hn::Mul(num, q), Constant(2.400758277161838e+00));
  num = hn::Sub(hn::Mul(num, q), Constant(2.549732539343734e+00));
  num = hn::Add(hn::Mul(num, q), Constant(4.374664141464968e+00));
  num = hn::Add(hn::Mul(num, q), Constant(2.938163982698783e+00));
  V den = hn::Add(hn::Mul(Constant(7.784695709041462e-03), q), Constant(3.224671290700398e-01));
  den = hn::Add(hn::Mul(den, q), Constant(2.445134137142996e+00));
  den = hn::Add(hn::Mul(den, q), Constant(3.754408661907416e+00));
  den = hn::Add(hn::Mul(den, q), Constant(1.0));
  return hn::Div(num, den);
}

// PhiInverseStart's central form, for the lanes with p >= 0.02425 (the others take
// the tail's form in a pass of their own).
HWY_INLINE V PhiInverseCentralLanes(V p) {
  const V c = hn::Sub(p, Constant(0.5));
  const V r = hn::Mul(c, c);
  V cNum = hn::Add(hn::Mul(Constant(-3.969683028665376e+01), r), Constant(2.209460984245205e+02));
  cNum = hn::Sub(hn::Mul(cNum, r), Constant(2.759285104469687e+02));
  cNum = hn::Add(hn::Mul(cNum, r), Constant(1.383577518672690e+02));
  cNum = hn::Sub(hn::Mul(cNum, r), Constant(3.066479806614716e+01));
  cNum = hn::Mul(hn::Add(hn::Mul(cNum, r), Constant(2.506628277459239e+00)), c);
  V cDen = hn::Add(hn::Mul(Constant(-5.447609879822406e+01), r), Constant(1.615858368580409e+02));
  cDen = hn::Sub(hn::Mul(cDen, r), Constant(1.556989798598866e+02));
  cDen = hn::Add(hn::Mul(cDen, r), Constant(6.680131188771972e+01));
  cDen = hn::Sub(hn::Mul(cDen, r), Constant(1.328068155288572e+01));
  cDen = hn::Add(hn::Mul(cDen, r), Constant(1.0));
  return hn::Div(cNum, cDen);
}

// LowerInverseStart's clamp to w <= 0.
HWY_INLINE V ClampStartLanes(V w) {
  return hn::IfThenElse(hn::Gt(w, hn::Zero(D())), hn::Zero(D()), w);
}

struct PhiLanes {
  Pair cdf;
  V error;
  V density;
  M ok;
};

// LowerPhiFast at w = wHigh (its low part 0, as the inverse's start has it).
HWY_INLINE PhiLanes LowerPhiLanes(V wHigh) {
  const D d;
  const DI di;
  const V scaled = hn::Mul(hn::Neg(wHigh), Constant(kPhiTableStep));
  // Every struct of vectors is made whole, never default-made: some targets' vectors
  // cannot be made outside their target's functions.
  const M ok = hn::And(hn::Ge(scaled, hn::Zero(d)),
                       hn::Le(scaled, Constant(static_cast<double>(kPhiTableLast))));
  // Lanes out of the table read its first row.
  const V nearest = hn::IfThenElseZero(ok, hn::Add(scaled, Constant(0.5)));
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4 || HWY_TARGET == HWY_SSSE3
  // These targets have no conversion of doubles to 64-bit integers, and emulate it at
  // length: the truncation of a value in [0, 2^52) as a double, and its bits above 2^52.
  const V jAsDouble = hn::Floor(nearest);
  const V twoTo52 = Constant(0x1p52);
  const VI j = hn::Sub(hn::BitCast(di, hn::Add(jAsDouble, twoTo52)), hn::BitCast(di, twoTo52));
#else
  const VI j = hn::ConvertTo(di, nearest);
  const V jAsDouble = hn::ConvertTo(d, j);
#endif
  const double* table = &kPhiTable[0].cdfHigh;
  V cdfHigh = hn::Zero(d);
  V cdfLow = hn::Zero(d);
  V densityHigh = hn::Zero(d);
  V densityLow = hn::Zero(d);
  GatherRowsOfFour(table, j, cdfHigh, cdfLow, densityHigh, densityLow);
  const V gamma = hn::Mul(jAsDouble, Constant(1.0 / kPhiTableStep));
  const V h = hn::Add(wHigh, gamma);
  const V g2 = hn::Mul(gamma, gamma);
  const V he2 = hn::Sub(g2, Constant(1.0));
  const V he3 = hn::Sub(hn::Mul(gamma, he2), hn::Mul(Constant(2.0), gamma));
  const V he4 = hn::Sub(hn::Mul(gamma, he3), hn::Mul(Constant(3.0), he2));
  const V he5 = hn::Sub(hn::Mul(gamma, he4), hn::Mul(Constant(4.0), he3));
  const V he6 = hn::Sub(hn::Mul(gamma, he5), hn::Mul(Constant(5.0), he4));
  const V he7 = hn::Sub(hn::Mul(gamma, he6), hn::Mul(Constant(6.0), he5));
  const V he8 = hn::Sub(hn::Mul(gamma, he7), hn::Mul(Constant(7.0), he6));
  const V he9 = hn::Sub(hn::Mul(gamma, he8), hn::Mul(Constant(8.0), he7));
  V tail = hn::Mul(he9, Constant(1.0 / 3628800.0));
  tail = hn::Add(hn::Mul(tail, h), hn::Mul(he8, Constant(1.0 / 362880.0)));
  tail = hn::Add(hn::Mul(tail, h), hn::Mul(he7, Constant(1.0 / 40320.0)));
  tail = hn::Add(hn::Mul(tail, h), hn::Mul(he6, Constant(1.0 / 5040.0)));
  tail = hn::Add(hn::Mul(tail, h), hn::Mul(he5, Constant(1.0 / 720.0)));
  tail = hn::Add(hn::Mul(tail, h), hn::Mul(he4, Constant(1.0 / 120.0)));
  tail = hn::Add(hn::Mul(tail, h), hn::Mul(he3, Constant(1.0 / 24.0)));
  tail = hn::Add(hn::Mul(tail, h), hn::Mul(he2, Constant(1.0 / 6.0)));
  const Pair square = ExactProduct(h, h);
  tail = hn::Mul(tail, hn::Mul(square.hi, h));
  const V halfGamma = hn::Mul(Constant(0.5), gamma);
  Pair quadratic = ExactProduct(halfGamma, square.hi);
  quadratic.lo = hn::Add(quadratic.lo, hn::Mul(halfGamma, square.lo));
  const V ratio = ExpSmallLanes(hn::Sub(hn::Mul(gamma, h), hn::Mul(Constant(0.5), square.hi)));
  // At h = 0 the scalar form's pair {quadratic.hi, 0} is this sum's {+0, +0}.
  Pair s = FastTwoSum(h, quadratic.hi);
  // The scalar form adds ratio times the low part: +0 here, ratio being near 1.
  s.lo = hn::Add(s.lo, hn::Add(hn::Add(quadratic.lo, tail), hn::Zero(d)));
  Pair product = ExactProduct(densityHigh, s.hi);
  product.lo = hn::Add(product.lo, hn::Add(hn::Mul(densityHigh, s.lo), hn::Mul(densityLow, s.hi)));
  // Phi(g) >= phi(g) g / (g^2 + 1) > 2^-3.4 phi(g) on the table, above |phi(g) S| <
  // 2^-7.9 phi(g): the fast sum gives TwoSum's bits.
  Pair cdf = FastTwoSum(cdfHigh, product.hi);
  cdf = FastTwoSum(cdf.hi, hn::Add(cdf.lo, hn::Add(cdfLow, product.lo)));
  const V density = hn::Mul(densityHigh, ratio);
  constexpr double kTermBound = 0x1.6a09e667f3bcdp-77;  // as LowerPhiFast's
  const V error =
      hn::Add(hn::Mul(densityHigh, hn::Mul(hn::Add(Constant(4.0), g2), Constant(kTermBound))),
              hn::Mul(cdf.hi, Constant(0x1p-103)));
  return PhiLanes{cdf, error, density, ok};
}

// DecideRoundingFast: the mask of lanes whose rounding y.hi is certain.
HWY_INLINE M DecideRoundingLanes(Pair y, V error) {
  const D d;
  const DU du;
  const V a = MagnitudeLanes(y.hi);
  const M inRange = hn::And(hn::Ge(a, Constant(0x1p-960)), hn::Le(a, Constant(0x1p1000)));
  const VU bits = hn::BitCast(du, a);
  const V half = hn::Mul(Constant(0.5), hn::Sub(a, hn::BitCast(d, hn::Sub(bits, hn::Set(du, 1)))));
  const V reach = hn::Mul(hn::Add(MagnitudeLanes(y.lo), error), Constant(1.0 + 0x1p-40));
  return hn::And(inRange, hn::Lt(reach, half));
}

// SampleFast of type_stream_sample.cpp in every lane, in three passes over a chunk of
// samples: the targets with the central start; the tail's start (about one sample in
// twenty, but one vector in three) on those lanes alone, packed into vectors; the rest.
// Every lane takes the scalar steps on its own sample whichever pass it is in.
// RowExact: the row's 1 - F is 0 or at least 2^-900, and 2^-800 <= sigma <= 2^900, so
// that u (1 - F) (u >= 2^-54) and sigma z (|z| >= 2^-110 or 0, |z| < 11) and their rests
// are normal too and take the fused products.
// The figures of every lane's row: one row's in all lanes, or each lane's own row's
// (sample k's at entry k of the arrays), for rows of few samples sharing vectors.
struct OneRowLanes {
  const TypeStreamRow& row;
  HWY_INLINE OneRowLanes From(std::int32_t) const { return *this; }
  HWY_INLINE V KeptChanceHigh(std::int32_t) const { return Constant(row.keptChanceHigh); }
  HWY_INLINE V KeptChanceLow(std::int32_t) const { return Constant(row.keptChanceLow); }
  HWY_INLINE V KeptChanceError(std::int32_t) const { return Constant(row.keptChanceError); }
  HWY_INLINE V ExcessHigh(std::int32_t) const { return Constant(row.excessHigh); }
  HWY_INLINE V ExcessLow(std::int32_t) const { return Constant(row.excessLow); }
  HWY_INLINE V ExcessError(std::int32_t) const { return Constant(row.excessError); }
  HWY_INLINE V Mu(std::int32_t) const { return Constant(row.mu); }
  HWY_INLINE V Sigma(std::int32_t) const { return Constant(row.sigma); }
  HWY_INLINE V Shift(std::int32_t) const { return Constant(row.shift); }
};

struct EachRowLanes {
  TypeStreamLaneRows rows;
  HWY_INLINE EachRowLanes From(std::int32_t first) const {
    return {{rows.keptChanceHigh + first, rows.keptChanceLow + first, rows.keptChanceError + first,
             rows.excessHigh + first, rows.excessLow + first, rows.excessError + first,
             rows.mu + first, rows.sigma + first, rows.shift + first}};
  }
  HWY_INLINE V KeptChanceHigh(std::int32_t k) const {
    return hn::LoadU(D(), rows.keptChanceHigh + k);
  }
  HWY_INLINE V KeptChanceLow(std::int32_t k) const {
    return hn::LoadU(D(), rows.keptChanceLow + k);
  }
  HWY_INLINE V KeptChanceError(std::int32_t k) const {
    return hn::LoadU(D(), rows.keptChanceError + k);
  }
  HWY_INLINE V ExcessHigh(std::int32_t k) const { return hn::LoadU(D(), rows.excessHigh + k); }
  HWY_INLINE V ExcessLow(std::int32_t k) const { return hn::LoadU(D(), rows.excessLow + k); }
  HWY_INLINE V ExcessError(std::int32_t k) const { return hn::LoadU(D(), rows.excessError + k); }
  HWY_INLINE V Mu(std::int32_t k) const { return hn::LoadU(D(), rows.mu + k); }
  HWY_INLINE V Sigma(std::int32_t k) const { return hn::LoadU(D(), rows.sigma + k); }
  HWY_INLINE V Shift(std::int32_t k) const { return hn::LoadU(D(), rows.shift + k); }
};

constexpr std::int32_t kChunk = 256;  // a multiple of every target's lane count

// What the first pass leaves for the others, a sample a slot; the slot past the chunk
// takes the packed tail vectors' spare lanes.
struct ChunkStages {
  double targetHigh[kChunk + 1];
  double targetLow[kChunk];
  double targetError[kChunk];
  double upper[kChunk];  // all bits set where the target is 1 - uF
  double start[kChunk + 1];
  std::int64_t tail[kChunk + kMostLanes];  // the slots that take the tail's start
  double cdfHigh[kChunk];                  // Phi at the start
  double cdfLow[kChunk];
  double cdfError[kChunk];
  double density[kChunk];  // NaN where the start is off the table
  double xHigh[kChunk];
  double xLow[kChunk];
  double xError[kChunk];
  double zHint[kChunk];  // NaN where the step failed
};

template <bool RowExact, class Rows>
HWY_INLINE std::size_t TargetVector(const Rows& rows, VU word, std::int32_t k, ChunkStages& stages,
                                    std::size_t tails) {
  const D d;
  const DI di;
  const V m = hn::ConvertTo(d, hn::BitCast(di, hn::ShiftRight<11>(word)));
  // m 2^-53 is 0 or above 2^-54, and 1 - u.hi is 0 or at least 2^-53 >= |u.lo|: the
  // fast sums give TwoSum's bits.
  const Pair u = FastTwoSum(hn::Mul(m, Constant(0x1p-53)), Constant(0x1p-54));
  const Pair product = MultiplyLanes<true>(u, rows.KeptChanceHigh(k), rows.KeptChanceLow(k));
  const M upper = hn::Gt(product.hi, Constant(0.5));
  const Pair rest = FastTwoSum(hn::Sub(Constant(1.0), u.hi), hn::Neg(u.lo));
  const Pair part = MultiplyLanes<RowExact>(u, rows.ExcessHigh(k), rows.ExcessLow(k));
  const Pair sum = TwoSum(rest.hi, part.hi);
  const Pair upperTarget = FastTwoSum(sum.hi, hn::Add(sum.lo, hn::Add(rest.lo, part.lo)));
  const V targetHigh = hn::IfThenElse(upper, upperTarget.hi, product.hi);
  const V chanceError = hn::IfThenElse(upper, rows.ExcessError(k), rows.KeptChanceError(k));
  hn::StoreU(targetHigh, d, stages.targetHigh + k);
  hn::StoreU(hn::IfThenElse(upper, upperTarget.lo, product.lo), d, stages.targetLow + k);
  hn::StoreU(hn::Add(hn::Mul(u.hi, chanceError), hn::Mul(targetHigh, Constant(0x1p-103))), d,
             stages.targetError + k);
  hn::StoreU(hn::VecFromMask(d, upper), d, stages.upper + k);
  // StartStage: LowerInverseStart, a point past the table's end out of its range.
  const M inRange = hn::Gt(targetHigh, Constant(0x1p-80));
  const V p = hn::IfThenElse(inRange, targetHigh, Constant(0.25));
  const V start =
      hn::IfThenElse(inRange, ClampStartLanes(PhiInverseCentralLanes(p)), Constant(-1e300));
  hn::StoreU(start, d, stages.start + k);
  // The slots of the tail's lanes from the mask's bits: most vectors have none, and
  // a compressing store costs its table on some targets even then.
  const M tail = hn::Lt(p, Constant(0.02425));
  if (hn::AllFalse(d, tail)) return 0;
  std::uint8_t bits[(kMostLanes + 7) / 8];
  const std::size_t bytes = hn::StoreMaskBits(d, tail, bits);
  std::size_t added = 0;
  for (std::size_t b = 0; b < bytes; ++b) {
    for (unsigned pending = bits[b]; pending != 0; pending &= pending - 1) {
      stages.tail[tails + added++] =
          k + static_cast<std::int32_t>(8 * b) + std::countr_zero(pending);
    }
  }
  return added;
}

// The tail's start on the slots that take it, a packed vector at a time.
HWY_INLINE void TailStarts(ChunkStages& stages, std::size_t tails) {
  const D d;
  const DI di;
  const auto lanes = static_cast<std::size_t>(hn::Lanes(d));
  // The spare lanes of the last vector read and write the slot past the chunk.
  stages.targetHigh[kChunk] = 0.01;
  for (std::size_t i = tails; i < tails + lanes; ++i) stages.tail[i] = kChunk;
  const M all = hn::FirstN(d, lanes);
  for (std::size_t i = 0; i < tails; i += lanes) {
    const VI slots = hn::LoadU(di, stages.tail + i);
    const V p = hn::GatherIndex(d, stages.targetHigh, slots);
    hn::ScatterIndex(ClampStartLanes(PhiInverseTailLanes(p, all)), d, stages.start, slots);
  }
}

// PhiStage of the vector at slot k. (Short passes let the processor overlap more
// vectors than one long one does.)
HWY_INLINE void PhiVector(ChunkStages& stages, std::int32_t k) {
  const D d;
  const PhiLanes at = LowerPhiLanes(hn::LoadU(d, stages.start + k));
  hn::StoreU(at.cdf.hi, d, stages.cdfHigh + k);
  hn::StoreU(at.cdf.lo, d, stages.cdfLow + k);
  hn::StoreU(at.error, d, stages.cdfError + k);
  hn::StoreU(hn::IfThenElse(at.ok, at.density, Constant(std::numeric_limits<double>::quiet_NaN())),
             d, stages.density + k);
}

// FinalStage up to x = mu + s z, of the vector at slot k.
template <bool RowExact, class Rows>
HWY_INLINE void InverseVector(const Rows& rows, ChunkStages& stages, std::int32_t k) {
  const D d;
  const V nan = Constant(std::numeric_limits<double>::quiet_NaN());
  const Pair target = {hn::LoadU(d, stages.targetHigh + k), hn::LoadU(d, stages.targetLow + k)};
  const V targetError = hn::LoadU(d, stages.targetError + k);
  const V upperBits = hn::LoadU(d, stages.upper + k);
  const V w0 = hn::LoadU(d, stages.start + k);
  // LowerInverseStep; off the table, the density's NaN fails the step's test.
  const V r = hn::Add(hn::Sub(target.hi, hn::LoadU(d, stages.cdfHigh + k)),
                      hn::Sub(target.lo, hn::LoadU(d, stages.cdfLow + k)));
  const V inverseDensity = hn::Div(Constant(1.0), hn::LoadU(d, stages.density + k));
  const V dStep = hn::Mul(r, inverseDensity);
  const M stepped = hn::Le(MagnitudeLanes(dStep), Constant(0x1p-24));
  const V cubic =
      hn::Mul(hn::Add(Constant(1.0), hn::Mul(hn::Mul(Constant(2.0), w0), w0)), Constant(1.0 / 6.0));
  const V correction =
      hn::Mul(hn::Mul(dStep, dStep), hn::Add(hn::Mul(Constant(0.5), w0), hn::Mul(dStep, cubic)));
  Pair w = TwoSum(w0, dStep);
  w = FastTwoSum(w.hi, hn::Add(w.lo, correction));
  const V inverseError = hn::Add(
      hn::Add(
          hn::Mul(hn::Mul(hn::Add(hn::LoadU(d, stages.cdfError + k), targetError), inverseDensity),
                  Constant(1.001)),
          hn::Mul(MagnitudeLanes(dStep), Constant(0x1p-47))),
      Constant(0x1.001p-87));
  const Pair z = {FlipSign(w.hi, upperBits), FlipSign(w.lo, upperBits)};
  hn::StoreU(hn::IfThenElse(stepped, z.hi, nan), d, stages.zHint + k);
  // x = mu + s z.
  const V sigma = rows.Sigma(k);
  const V mu = rows.Mu(k);
  Pair scaled = RowExact ? ExactProduct(sigma, z.hi) : SplitProduct(sigma, z.hi);
  scaled.lo = hn::Add(scaled.lo, hn::Mul(sigma, z.lo));
  const Pair xSum = TwoSum(mu, scaled.hi);
  const Pair x = FastTwoSum(xSum.hi, hn::Add(xSum.lo, scaled.lo));
  const V xError =
      hn::Add(hn::Mul(sigma, inverseError),
              hn::Mul(hn::Add(MagnitudeLanes(mu), MagnitudeLanes(scaled.hi)), Constant(0x1p-103)));
  hn::StoreU(x.hi, d, stages.xHigh + k);
  hn::StoreU(x.lo, d, stages.xLow + k);
  hn::StoreU(xError, d, stages.xError + k);
}

// FinalStepFast of the vector at slot k. Returns the samples (hi) and the hints (lo).
template <class Rows>
HWY_INLINE Pair ExpVector(const Rows& rows, const ChunkStages& stages, std::int32_t k) {
  const D d;
  const V nan = Constant(std::numeric_limits<double>::quiet_NaN());
  const Pair x = {hn::LoadU(d, stages.xHigh + k), hn::LoadU(d, stages.xLow + k)};
  const V xError = hn::LoadU(d, stages.xError + k);
  const V zHint = hn::LoadU(d, stages.zHint + k);
  const M stepped = hn::Eq(zHint, zHint);
  const V shiftV = rows.Shift(k);
  const V shiftMagnitude = MagnitudeLanes(shiftV);
  const M tiny = hn::Lt(x.hi, Constant(-650.0));
  const V reach = hn::Add(x.hi, xError);
  M tinyDecided = hn::Lt(reach, Constant(-746.0));
  tinyDecided = hn::Or(tinyDecided, hn::And(hn::Ge(shiftMagnitude, Constant(0x1p-800)),
                                            hn::Lt(reach, Constant(-649.0))));
  tinyDecided = hn::And(tiny, tinyDecided);
  const M expRange = hn::And(
      hn::Not(tiny), hn::And(hn::Le(x.hi, Constant(30.0)), hn::Le(xError, Constant(0x1p-30))));
  const Pair e =
      ExpAccurateLanes(hn::IfThenElseZero(expRange, x.hi), hn::IfThenElseZero(expRange, x.lo));
  const Pair ySum = TwoSum(shiftV, e.hi);
  const Pair y = FastTwoSum(ySum.hi, hn::Add(ySum.lo, e.lo));
  const V error = hn::Add(
      hn::Mul(hn::Mul(e.hi, hn::Add(Constant(kExpAccurateError), hn::Mul(xError, Constant(1.01)))),
              Constant(1.01)),
      hn::Mul(hn::Add(shiftMagnitude, e.hi), Constant(0x1p-103)));
  const M rounded = hn::And(expRange, DecideRoundingLanes(y, error));
  // A shift of -0 gives +0, as the scalar form does.
  const V tinyValue = hn::IfThenElseZero(hn::Ne(shiftV, hn::Zero(d)), shiftV);
  const V sample = hn::IfThenElse(hn::And(stepped, tinyDecided), tinyValue,
                                  hn::IfThenElse(hn::And(stepped, rounded), y.hi, nan));
  return Pair{sample, zHint};
}

template <bool RowExact, class Rows>
void SamplesFastLanes(const Rows& rows, const std::uint64_t* HWY_RESTRICT words, std::int32_t n,
                      double* HWY_RESTRICT sample, double* HWY_RESTRICT zHint) {
  const D d;
  const DU du;
  const auto lanes = static_cast<std::int32_t>(hn::Lanes(d));
  ChunkStages stages;
  for (std::int32_t first = 0; first < n; first += kChunk) {
    const std::int32_t count = n - first < kChunk ? n - first : kChunk;
    const std::uint64_t* chunkWords = words + first;
    const Rows chunkRows = rows.From(first);
    std::size_t tails = 0;
    std::int32_t k = 0;
    for (; k + lanes <= count; k += lanes) {
      tails = TargetVector<RowExact>(chunkRows, hn::LoadU(du, chunkWords + k), k, stages, tails) +
              tails;
    }
    if (k < count) {
      // The last, partial vector from a buffer of which only the vector's lanes are
      // filled (word 0 past the end): clearing it whole costs a row of few samples more
      // than the vector does.
      std::uint64_t wordRest[kMostLanes];
      for (std::int32_t i = 0; i < lanes; ++i) wordRest[i] = k + i < count ? chunkWords[k + i] : 0;
      tails = TargetVector<RowExact>(chunkRows, hn::LoadU(du, wordRest), k, stages, tails) + tails;
    }
    TailStarts(stages, tails);
    double* chunkSample = sample + first;
    double* chunkHint = zHint + first;
    for (k = 0; k < count; k += lanes) PhiVector(stages, k);
    for (k = 0; k < count; k += lanes) InverseVector<RowExact>(chunkRows, stages, k);
    for (k = 0; k + lanes <= count; k += lanes) {
      const Pair out = ExpVector(chunkRows, stages, k);
      hn::StoreU(out.hi, d, chunkSample + k);
      hn::StoreU(out.lo, d, chunkHint + k);
    }
    if (k < count) {
      double sampleRest[kMostLanes];
      double zRest[kMostLanes];
      const Pair out = ExpVector(chunkRows, stages, k);
      hn::StoreU(out.hi, d, sampleRest);
      hn::StoreU(out.lo, d, zRest);
      for (std::int32_t i = k; i < count; ++i) {
        chunkSample[i] = sampleRest[i - k];
        chunkHint[i] = zRest[i - k];
      }
    }
  }
}

void TypeStreamSamplesFastOfRowsLanes(const TypeStreamLaneRows& rows,
                                      const std::uint64_t* HWY_RESTRICT words, std::int32_t n,
                                      double* HWY_RESTRICT sample, double* HWY_RESTRICT zHint) {
  SamplesFastLanes<true>(EachRowLanes{rows}, words, n, sample, zHint);
}

void TypeStreamSamplesFastLanes(const TypeStreamRow& row, const std::uint64_t* HWY_RESTRICT words,
                                std::int32_t n, double* HWY_RESTRICT sample,
                                double* HWY_RESTRICT zHint) {
  const bool excessNormal = row.excessHigh == 0.0 || row.excessHigh >= 0x1p-900;
  if (excessNormal && row.sigma >= 0x1p-800 && row.sigma <= 0x1p900) {
    SamplesFastLanes<true>(OneRowLanes{row}, words, n, sample, zHint);
  } else {
    SamplesFastLanes<false>(OneRowLanes{row}, words, n, sample, zHint);
  }
}

// RowDeviation of type_stream_sample.cpp on the rows of a vector at k: y0 = LogDouble(c)
// (c normal), exp(-y0) in ExpAccurate's range, the products split as the scalar ones.
HWY_INLINE void RowDeviationVector(const TypeRowDeviations& rows, std::int32_t k) {
  const D d;
  const V cHigh = hn::LoadU(d, rows.cHigh + k);
  const V cLow = hn::LoadU(d, rows.cLow + k);
  const V mu = hn::LoadU(d, rows.mu + k);
  const V sigma = hn::LoadU(d, rows.sigma + k);
  const V y0 = LogLanes(cHigh);
  const Pair e = ExpAccurateLanes(hn::Neg(y0), hn::Zero(d));
  Pair product = SplitProduct(cHigh, e.hi);
  product.lo = hn::Add(product.lo, hn::Add(hn::Mul(cHigh, e.lo), hn::Mul(cLow, e.hi)));
  const V dd = hn::Add(hn::Sub(product.hi, Constant(1.0)), product.lo);
  Pair lnc = TwoSum(y0, dd);
  lnc = FastTwoSum(lnc.hi, hn::Sub(lnc.lo, hn::Mul(hn::Mul(Constant(0.5), dd), dd)));
  Pair numerator = TwoSum(lnc.hi, hn::Neg(mu));
  numerator = FastTwoSum(numerator.hi, hn::Add(numerator.lo, lnc.lo));
  const V numeratorError =
      hn::Add(Constant(0x1.6a09e667f3bcdp-72),
              hn::Mul(hn::Add(hn::Abs(lnc.hi), hn::Abs(mu)), Constant(0x1p-103)));
  const V tHigh = hn::Div(numerator.hi, sigma);
  const M near = hn::Lt(hn::Abs(tHigh), Constant(0x1p60));  // false for inf and NaN
  const Pair back = SplitProduct(tHigh, sigma);
  const V tLow =
      hn::Div(hn::Add(hn::Sub(hn::Sub(numerator.hi, back.hi), back.lo), numerator.lo), sigma);
  const Pair t = FastTwoSum(tHigh, tLow);
  const V nearError = hn::Add(hn::Mul(hn::Div(numeratorError, sigma), Constant(1.001)),
                              hn::Mul(hn::Abs(t.hi), Constant(0x1p-100)));
  const M far =
      hn::AndNot(near, hn::Gt(hn::Abs(numerator.hi), hn::Mul(Constant(2.0), numeratorError)));
  const V farHigh =
      hn::IfThenElse(hn::Gt(numerator.hi, hn::Zero(d)), Constant(1e300), Constant(-1e300));
  hn::StoreU(hn::IfThenElse(near, t.hi, hn::IfThenElse(far, farHigh, tHigh)), d, rows.tHigh + k);
  hn::StoreU(hn::IfThenElseZero(near, t.lo), d, rows.tLow + k);
  hn::StoreU(hn::IfThenElse(near, nearError, hn::IfThenElse(far, hn::Zero(d), Constant(0x1p1000))),
             d, rows.tError + k);
}

void TypeRowDeviationsLanes(const TypeRowDeviations& rows, std::int32_t n) {
  const auto lanes = static_cast<std::int32_t>(hn::Lanes(D()));
  std::int32_t k = 0;
  for (; k + lanes <= n; k += lanes) RowDeviationVector(rows, k);
  if (k == n) return;
  // The last rows in a vector of their own, its spare lanes the first row's.
  double cHigh[kMostLanes];
  double cLow[kMostLanes];
  double mu[kMostLanes];
  double sigma[kMostLanes];
  double tHigh[kMostLanes];
  double tLow[kMostLanes];
  double tError[kMostLanes];
  for (std::int32_t j = 0; j < lanes; ++j) {
    const std::int32_t from = k + j < n ? k + j : 0;
    cHigh[j] = rows.cHigh[from];
    cLow[j] = rows.cLow[from];
    mu[j] = rows.mu[from];
    sigma[j] = rows.sigma[from];
  }
  RowDeviationVector({cHigh, cLow, mu, sigma, tHigh, tLow, tError}, 0);
  for (std::int32_t j = 0; k + j < n; ++j) {
    rows.tHigh[k + j] = tHigh[j];
    rows.tLow[k + j] = tLow[j];
    rows.tError[k + j] = tError[j];
  }
}

#if HWY_TARGET != HWY_SCALAR
// Philox4x32-10's state for a vector of counters, a counter a 64-bit lane, its four words
// in the lanes' low halves. The high halves hold whatever the round left there: the
// products read only the low halves, and the end drops the high ones.
struct PhiloxLanes {
  VU c0, c1, c2, c3;
};

// The round keys of the ten rounds. (Scalars: a struct of vectors cannot be made
// whole here on every target.)
struct PhiloxKeys {
  std::uint32_t k0[10];
  std::uint32_t k1[10];
};

HWY_INLINE PhiloxLanes PhiloxRound(PhiloxLanes c, std::uint32_t k0, std::uint32_t k1) {
  const DU du;
  const VU key0 = hn::Set(du, k0);
  const VU key1 = hn::Set(du, k1);
  const hn::Repartition<std::uint32_t, DU> du32;
  const VU p0 = hn::MulEven(hn::BitCast(du32, hn::Set(du, 0xD2511F53u)), hn::BitCast(du32, c.c0));
  const VU p1 = hn::MulEven(hn::BitCast(du32, hn::Set(du, 0xCD9E8D57u)), hn::BitCast(du32, c.c2));
  return PhiloxLanes{hn::Xor(hn::ShiftRight<32>(p1), hn::Xor(c.c1, key0)), p1,
                     hn::Xor(hn::ShiftRight<32>(p0), hn::Xor(c.c3, key1)), p0};
}

// The words of samples 2 pair .. 2 (pair + lanes) - 1 for the counters from pair on,
// into words[at ..] where they fall in [0, count).
HWY_INLINE void StorePairWords(PhiloxLanes c, std::int64_t at, std::int32_t count,
                               std::uint64_t* HWY_RESTRICT words) {
  const DU du;
  const auto lanes = static_cast<std::int64_t>(hn::Lanes(du));
  if (at >= count) return;
  const VU low = hn::Set(du, 0xFFFFFFFFu);
  const VU even = hn::Or(hn::And(c.c0, low), hn::ShiftLeft<32>(c.c1));
  const VU odd = hn::Or(hn::And(c.c2, low), hn::ShiftLeft<32>(c.c3));
  if (at >= 0 && at + 2 * lanes <= count) {
    hn::StoreInterleaved2(even, odd, du, words + at);
    return;
  }
  std::uint64_t pairWords[2 * kMostLanes];
  hn::StoreInterleaved2(even, odd, du, pairWords);
  for (std::int64_t i = at < 0 ? -at : 0; i < 2 * lanes && at + i < count; ++i) {
    words[at + i] = pairWords[i];
  }
}
#endif

// Philox4x32-10 in lanes: lane j takes the counter of a pair of samples; its four output
// words make the pair's two words. Three vectors of counters at a time, for the processor
// to overlap their rounds.
void TypeStreamWordsLanes(std::uint64_t seed, std::uint32_t replication, std::uint64_t typeKey,
                          std::uint64_t first, std::int32_t count,
                          std::uint64_t* HWY_RESTRICT words) {
#if HWY_TARGET == HWY_SCALAR
  // One lane has no halves to multiply.
  for (std::int32_t k = 0; k < count; ++k) {
    words[k] = TypeStreamWord(seed, replication, typeKey, first + static_cast<std::uint64_t>(k));
  }
#else
  const DU du;
  const auto lanes = static_cast<std::int64_t>(hn::Lanes(du));
  PhiloxKeys keys;
  auto k0 = static_cast<std::uint32_t>(seed);
  auto k1 = static_cast<std::uint32_t>(seed >> 32);
  for (int round = 0; round < 10; ++round) {
    keys.k0[round] = k0;
    keys.k1[round] = k1;
    k0 += 0x9E3779B9u;
    k1 += 0xBB67AE85u;
  }
  const VU replicationV = hn::Set(du, replication);
  const VU keyLow = hn::Set(du, typeKey & 0xFFFFFFFFu);
  const VU keyHigh = hn::Set(du, typeKey >> 32);
  const std::uint64_t firstPair = first >> 1;
  const std::uint64_t lastPair = (first + static_cast<std::uint64_t>(count) - 1) >> 1;
  // Sample 2 pair goes to words[2 (pair - firstPair) - skip].
  const auto skip = static_cast<std::int64_t>(first & 1u);
  const auto step = static_cast<std::uint64_t>(lanes);
  for (std::uint64_t pair = firstPair; pair <= lastPair; pair += 3 * step) {
    // Only the counters' low 32 bits count: pair mod 2^32.
    PhiloxLanes a{hn::Iota(du, pair), replicationV, keyLow, keyHigh};
    PhiloxLanes b{hn::Iota(du, pair + step), replicationV, keyLow, keyHigh};
    PhiloxLanes c{hn::Iota(du, pair + 2 * step), replicationV, keyLow, keyHigh};
    for (int round = 0; round < 10; ++round) {
      a = PhiloxRound(a, keys.k0[round], keys.k1[round]);
      b = PhiloxRound(b, keys.k0[round], keys.k1[round]);
      c = PhiloxRound(c, keys.k0[round], keys.k1[round]);
    }
    const auto at = 2 * static_cast<std::int64_t>(pair - firstPair) - skip;
    StorePairWords(a, at, count, words);
    StorePairWords(b, at + 2 * lanes, count, words);
    StorePairWords(c, at + 4 * lanes, count, words);
  }
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace sampling
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace sampling {

HWY_EXPORT(TypeStreamWordsLanes);
HWY_EXPORT(TypeStreamSamplesFastLanes);
HWY_EXPORT(TypeStreamSamplesFastOfRowsLanes);
HWY_EXPORT(TypeRowDeviationsLanes);

void TypeStreamWords(std::uint64_t seed, std::uint32_t replication, std::uint64_t typeKey,
                     std::uint64_t first, std::int32_t count, std::uint64_t* words) {
  if (count <= 0) return;
  HWY_DYNAMIC_DISPATCH(TypeStreamWordsLanes)(seed, replication, typeKey, first, count, words);
}

void TypeStreamSamplesFast(const TypeStreamRow& row, const std::uint64_t* words, std::int32_t n,
                           double* sample, double* zHint) {
  if (n <= 0) return;
  HWY_DYNAMIC_DISPATCH(TypeStreamSamplesFastLanes)(row, words, n, sample, zHint);
}

void TypeStreamSamplesFastOfRows(const TypeStreamLaneRows& rows, const std::uint64_t* words,
                                 std::int32_t n, double* sample, double* zHint) {
  if (n <= 0) return;
  HWY_DYNAMIC_DISPATCH(TypeStreamSamplesFastOfRowsLanes)(rows, words, n, sample, zHint);
}

void TypeRowDeviationsFast(const TypeRowDeviations& rows, std::int32_t n) {
  if (n <= 0) return;
  HWY_DYNAMIC_DISPATCH(TypeRowDeviationsLanes)(rows, n);
}

}  // namespace sampling
#endif  // HWY_ONCE
