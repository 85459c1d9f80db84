// The block draw's stages in vector lanes, compiled once for every instruction set
// Highway targets here and chosen at run time. Each lane repeats, operation for
// operation and in the same order, the scalar steps of fast_draw_kernels.h and the
// kernels they call (draw_lane_kernels-inl.h; the build forbids contraction, and the
// one fused multiply-add is the exact rest of a product, the same bits as the scalar
// split), so every lane count gives the same bits; the bounds that make those steps
// exact are derived beside the scalar code.
#include "draw_lanes.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "draw_lane_scalar.h"
#include "sampling/draw/draw_exponent.h"
#include "sampling/draw/log_float_kernel.h"
#include "sampling/draw/random_stream.h"
#include "sampling/numerics/double_kernels.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "draw_lanes.cpp"
#include <hwy/foreach_target.h>  // re-includes this file once per target
#include <hwy/highway.h>

#include "draw_lane_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace sampling {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// RandomStream::RandomPolarPair in lanes: lane j tries the pair 2j steps after the
// vector's first, and the vectors step on by the affine map of 2 * lanes steps.
std::int32_t AcceptedPolarPairsLanes(std::uint32_t state, std::int32_t count, float* HWY_RESTRICT u,
                                     float* HWY_RESTRICT s,
                                     std::uint32_t* HWY_RESTRICT stateAfter) {
#if HWY_TARGET == HWY_SCALAR
  return AcceptedPolarPairsOneByOne(state, count, u, s, stateAfter);
#else
  const D d;
  const DI di;
  const DU du;
  const DF df;
  const hn::Rebind<std::uint32_t, D> du32;
  const hn::Rebind<std::int32_t, D> di32;
  const hn::Repartition<std::uint32_t, DU> halves;
  const auto lanes = static_cast<std::int32_t>(hn::Lanes(d));
  if (lanes > kLaneSlack) return AcceptedPolarPairsOneByOne(state, count, u, s, stateAfter);
  RandomStream generator(state);
  std::uint32_t start[kLaneSlack];
  for (std::int32_t j = 0; j < lanes; ++j) {
    start[j] = generator.State();
    generator.RandomUniform();
    generator.RandomUniform();
  }
  std::uint32_t jumpMultiplier = 1;
  std::uint32_t jumpIncrement = 0;
  for (std::int32_t i = 0; i < 2 * lanes; ++i) {
    jumpMultiplier *= RandomStream::kMultiplier;
    jumpIncrement = jumpIncrement * RandomStream::kMultiplier + RandomStream::kIncrement;
  }
  auto base = hn::LoadU(du32, start);
  const auto multiplier = hn::Set(du32, RandomStream::kMultiplier);
  const auto increment = hn::Set(du32, RandomStream::kIncrement);
  const auto topBit = hn::Set(du32, 0x80000000u);
  std::int32_t written = 0;
  while (written < count) {
    const auto first = hn::Add(hn::Mul(base, multiplier), increment);
    const auto second = hn::Add(hn::Mul(first, multiplier), increment);
    base = hn::Add(hn::Mul(base, hn::Set(du32, jumpMultiplier)), hn::Set(du32, jumpIncrement));
    // u = 2U - 1 = (first - 2^31) 2^-31, exact in double, rounded once to float;
    // m = second - 2^31.
    const V uWide =
        hn::Mul(hn::PromoteTo(d, hn::BitCast(di32, hn::Xor(first, topBit))), hn::Set(d, 0x1p-31));
    const auto uNarrow = hn::DemoteTo(df, uWide);
    const V m = hn::PromoteTo(d, hn::BitCast(di32, hn::Xor(second, topBit)));
    // |u| 2^31 and |m| are integers up to 2^31: their squares and sum are exact in
    // 64-bit lanes.
    const auto aMagnitude = hn::BitCast(
        halves, hn::ConvertTo(di, hn::Mul(hn::Abs(hn::PromoteTo(d, uNarrow)), hn::Set(d, 0x1p31))));
    const auto mMagnitude = hn::BitCast(halves, hn::ConvertTo(di, hn::Abs(m)));
    const auto sum =
        hn::Add(hn::MulEven(aMagnitude, aMagnitude), hn::MulEven(mMagnitude, mMagnitude));
    // The sum rounded to odd at 53 bits, then to float: the same as rounding it to 24
    // bits at once. Its halves are exact doubles, TwoSum gives the rounding's rest.
    const V high = hn::ConvertTo(d, hn::BitCast(di, hn::ShiftRight<32>(sum)));
    const V low = hn::ConvertTo(d, hn::BitCast(di, hn::And(sum, hn::Set(du, 0xFFFFFFFFu))));
    const VPair rounded = TwoSumLanes(hn::Mul(high, hn::Set(d, 0x1p32)), low);
    auto bits = hn::BitCast(du, rounded.hi);
    bits = hn::IfThenElse(hn::RebindMask(du, hn::Lt(rounded.lo, hn::Zero(d))),
                          hn::Sub(bits, hn::Set(du, 1u)), bits);
    bits = hn::IfThenElse(hn::RebindMask(du, hn::Ne(rounded.lo, hn::Zero(d))),
                          hn::Or(bits, hn::Set(du, 1u)), bits);
    const auto sNarrow = hn::DemoteTo(df, hn::Mul(hn::BitCast(d, bits), hn::Set(d, 0x1p-62)));
    const auto inside = hn::Lt(sNarrow, hn::Set(df, 1.0f));
    // Compressed in registers, then stored whole: the room after the wanted elements
    // takes the rest (a compressing store to memory is slow on some CPUs).
    hn::StoreU(hn::Compress(uNarrow, inside), df, u + written);
    hn::StoreU(hn::Compress(sNarrow, inside), df, s + written);
    hn::StoreU(hn::Compress(second, hn::RebindMask(du32, inside)), du32, stateAfter + written);
    written += static_cast<std::int32_t>(hn::CountTrue(df, inside));
  }
  return written;
#endif
}

bool TryPolarDeviatesFastLanes(const float* HWY_RESTRICT u, const float* HWY_RESTRICT s,
                               float* HWY_RESTRICT z, std::int32_t n) {
  const D d;
  const DF df;
  const auto lanes = static_cast<std::int32_t>(hn::Lanes(d));
  M decidedAll = hn::FirstN(d, hn::Lanes(d));
  std::int32_t k = 0;
  for (; k + lanes <= n; k += lanes) {
    const V sv = hn::PromoteTo(d, hn::LoadU(df, s + k));
    const V uv = hn::PromoteTo(d, hn::LoadU(df, u + k));
    const V log = LogOfFloatLanes(sv);
    const V r = hn::Mul(hn::Sqrt(hn::Div(hn::Mul(hn::Set(d, -2.0), log), sv)), uv);
    const V slack = hn::Mul(hn::Abs(r), hn::Set(d, detail::kMargin));
    const V low = hn::PromoteTo(d, hn::DemoteTo(df, hn::Sub(r, slack)));
    const V high = hn::PromoteTo(d, hn::DemoteTo(df, hn::Add(r, slack)));
    // s = 0 makes the deviate NaN: the defining way.
    const M decided = hn::And(hn::Eq(low, high), hn::Gt(sv, hn::Zero(d)));
    decidedAll = hn::And(decidedAll, decided);
    const V result = hn::IfThenElse(decided, low, hn::Set(d, kUndecidedCandidate));
    hn::StoreU(hn::DemoteTo(df, result), df, z + k);
  }
  bool undecided = !hn::AllTrue(d, decidedAll);
  for (; k < n; ++k) {
    z[k] = TryPolarDeviateFastOne(u[k], s[k]);
    undecided |= std::isnan(z[k]);
  }
  return undecided;
}

std::int32_t TryDrawStepsFastLanes(double mu, double sigma, double shift, double maxDuration,
                                   const float* HWY_RESTRICT z, double* HWY_RESTRICT candidate,
                                   std::int32_t n, std::int32_t* HWY_RESTRICT undecided) {
  std::int32_t k = 0;
  std::int32_t count = 0;
  if (RowTakesExponentFast(mu, sigma)) {
    const D d;
    const DF df;
    const auto lanes = static_cast<std::int32_t>(hn::Lanes(d));
    // TryExponentFast's split of sigma, the same for every deviate of the row.
    const double s1 = VeltkampHigh(sigma);
    const V sigmaHigh = hn::Set(d, s1);
    const V sigmaLow = hn::Set(d, sigma - s1);
    const V muV = hn::Set(d, mu);
    const V shiftV = hn::Set(d, shift);
    const V maxV = hn::Set(d, maxDuration);
    const V zero = hn::Zero(d);
    for (; k + lanes <= n; k += lanes) {
      const V zd = hn::PromoteTo(d, hn::LoadU(df, z + k));
      // TryExponentFast; a lane that leaves its exact form (a zero deviate, low parts
      // that do not add exactly, a tiny exponent) is left undecided.
      const VPair product = FastTwoSumLanes(hn::Mul(sigmaHigh, zd), hn::Mul(sigmaLow, zd));
      const V productLow = RoundLowPartLanes(product.hi, product.lo);
      const VPair t = TwoSumLanes(muV, product.hi);
      const VPair rest = TwoSumLanes(t.lo, productLow);
      const VPair a = TwoSumLanes(t.hi, rest.hi);
      const V aHigh = a.hi;
      M fast = hn::And(hn::Ne(zd, zero), hn::Eq(rest.lo, zero));
      fast = hn::And(fast, hn::Ge(hn::Abs(aHigh), hn::Set(d, 0x1p-900)));
      fast = hn::And(fast, hn::Le(hn::Abs(aHigh), hn::Set(d, detail::kFastExpRange)));
      // Lanes left undecided compute on zeros, so that nothing overflows.
      const V aLow = hn::IfThenElseZero(fast, RoundLowPartLanes(aHigh, a.lo));
      const VPair x = ExpLanes(hn::IfThenElseZero(fast, aHigh), aLow);
      // TryDrawStepFast's tests.
      constexpr double kCapSlack = 1.0 + 0x1p-51;
      const V slack = hn::Set(d, kCapSlack);
      const V cap = hn::Set(d, kLogNormalCap);
      const M belowCap = hn::Lt(hn::Mul(x.hi, slack), cap);
      const M aboveCap = hn::Ge(x.hi, hn::Set(d, detail::kCapRedrawBound));
      VPair sum = TwoSumLanes(shiftV, x.hi);
      sum = TwoSumLanes(sum.hi, hn::Add(sum.lo, x.lo));
      const V error = hn::Mul(
          hn::Set(d, 2.0), hn::Add(hn::Mul(hn::Abs(x.hi), hn::Set(d, kExpDoubleDoubleError +
                                                                         detail::kDefinedExpError)),
                                   hn::Mul(hn::Abs(sum.hi), hn::Set(d, detail::kDefinedSumError))));
      const V low = hn::Add(sum.hi, hn::Sub(sum.lo, error));
      const V high = hn::Add(sum.hi, hn::Add(sum.lo, error));
      const M below = hn::Lt(high, maxV);
      const M keep = hn::And(hn::And(belowCap, below), hn::Eq(low, high));
      const M redraw = hn::Or(hn::AndNot(belowCap, aboveCap),
                              hn::AndNot(below, hn::And(belowCap, hn::Gt(low, maxV))));
      const M decided = hn::And(fast, hn::Or(keep, redraw));
      const V outcome = hn::IfThenElse(keep, low, hn::Set(d, kRedrawCandidate));
      hn::StoreU(hn::IfThenElse(decided, outcome, hn::Set(d, kUndecidedCandidate)), d,
                 candidate + k);
      if (!hn::AllTrue(d, decided)) {  // about one vector in 30
        for (std::int32_t j = k; j < k + lanes; ++j) {
          if (std::isnan(candidate[j])) undecided[count++] = j;
        }
      }
    }
  }
  for (; k < n; ++k) {
    candidate[k] = TryDrawStepFastOne(mu, sigma, shift, maxDuration, z[k]);
    if (std::isnan(candidate[k])) undecided[count++] = k;
  }
  return count;
}

std::int32_t KeepInOrderLanes(const double* HWY_RESTRICT candidate, std::int32_t n,
                              double* HWY_RESTRICT values, std::int32_t wanted,
                              std::int32_t& kept) {
  const D d;
  const auto lanes = static_cast<std::int32_t>(hn::Lanes(d));
  const V redraw = hn::Set(d, kRedrawCandidate);
  std::int32_t k = 0;
  std::int32_t done = 0;
  // Whole vectors while a whole one still fits in values; most have no redraw. (No
  // Compress: for 64-bit lanes this Highway copies a table on every call.)
  for (; k + lanes <= n && done + lanes <= wanted; k += lanes) {
    const V c = hn::LoadU(d, candidate + k);
    if (hn::AllTrue(d, hn::Lt(c, redraw))) {
      hn::StoreU(c, d, values + done);
      done += lanes;
      continue;
    }
    // A whole vector fits, so every candidate of it is taken.
    std::int32_t got = 0;
    KeepInOrderOneByOne(candidate + k, lanes, values + done, lanes, got);
    done += got;
  }
  std::int32_t rest = 0;
  const std::int32_t used =
      KeepInOrderOneByOne(candidate + k, n - k, values + done, wanted - done, rest);
  kept = done + rest;
  return k + used;
}

}  // namespace HWY_NAMESPACE
}  // namespace sampling
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace sampling {

HWY_EXPORT(AcceptedPolarPairsLanes);
HWY_EXPORT(TryPolarDeviatesFastLanes);
HWY_EXPORT(TryDrawStepsFastLanes);
HWY_EXPORT(KeepInOrderLanes);

std::int32_t AcceptedPolarPairs(std::uint32_t state, std::int32_t count, float* u, float* s,
                                std::uint32_t* stateAfter) {
  return HWY_DYNAMIC_DISPATCH(AcceptedPolarPairsLanes)(state, count, u, s, stateAfter);
}

bool TryPolarDeviatesFast(const float* u, const float* s, float* z, std::int32_t n) {
  return HWY_DYNAMIC_DISPATCH(TryPolarDeviatesFastLanes)(u, s, z, n);
}

std::int32_t TryDrawStepsFast(double mu, double sigma, double shift, double maxDuration,
                              const float* z, double* candidate, std::int32_t n,
                              std::int32_t* undecided) {
  return HWY_DYNAMIC_DISPATCH(TryDrawStepsFastLanes)(mu, sigma, shift, maxDuration, z, candidate, n,
                                                     undecided);
}

std::int32_t KeepInOrder(const double* candidate, std::int32_t n, double* values,
                         std::int32_t wanted, std::int32_t& kept) {
  return HWY_DYNAMIC_DISPATCH(KeepInOrderLanes)(candidate, n, values, wanted, kept);
}

}  // namespace sampling
#endif  // HWY_ONCE
