// The fast tier in lanes: the block draw's stages, compiled once for every instruction
// set Highway targets here and chosen at run time. The deviates and the draw steps run
// the kernels of draw_fast-inl.h, the same templates that draw_fast.h's functions run in
// one lane, in full vectors and, after the last full vector, in one lane of the same
// target; so every lane count gives the same bits.
#include "draw_fast_lanes.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "draw_fast_one_by_one.h"
#include "sampling/draw/draw_fast.h"
#include "sampling/draw/random_stream.h"
#include "sampling/numerics/double_kernels.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "draw_fast_lanes.cpp"
#include <hwy/foreach_target.h>  // re-includes this file once per target
#include <hwy/highway.h>

#include "sampling/draw/draw_fast-inl.h"

HWY_BEFORE_NAMESPACE();
namespace sampling {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<double>;
using DI = hn::RebindToSigned<D>;
using DU = hn::RebindToUnsigned<D>;
using DF = hn::Rebind<float, D>;
using V = hn::Vec<D>;

// RandomPolarPair in lanes: lane j tries the pair 2j steps after the
// vector's first, and the vectors step on by the affine map of 2 * lanes steps.
std::int32_t AcceptedPolarPairsLanes(std::uint32_t state, std::int32_t count, float* HWY_RESTRICT u,
                                     float* HWY_RESTRICT s,
                                     std::uint32_t* HWY_RESTRICT stateAfter) {
#if HWY_TARGET == HWY_SCALAR
  return AcceptedPolarPairsOneByOne(state, count, u, s, stateAfter);
#else
  const D d;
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
    // 64-bit lanes. Each integer y < 2^32 is the low 32 bits of the double y + 2^52,
    // the half that MulEven reads, and back again: no 64-bit conversion, which some
    // targets lack.
    const V twoTo52 = hn::Set(d, 0x1p52);
    const auto aMagnitude = hn::BitCast(
        halves, hn::Add(hn::Mul(hn::Abs(hn::PromoteTo(d, uNarrow)), hn::Set(d, 0x1p31)), twoTo52));
    const auto mMagnitude = hn::BitCast(halves, hn::Add(hn::Abs(m), twoTo52));
    const auto sum =
        hn::Add(hn::MulEven(aMagnitude, aMagnitude), hn::MulEven(mMagnitude, mMagnitude));
    // The sum rounded to odd at 53 bits, then to float: the same as rounding it to 24
    // bits at once. Its halves are exact doubles, TwoSum gives the rounding's rest.
    const auto twoTo52Bits = hn::BitCast(du, twoTo52);
    const V high = hn::Sub(hn::BitCast(d, hn::Or(hn::ShiftRight<32>(sum), twoTo52Bits)), twoTo52);
    const V low = hn::Sub(
        hn::BitCast(d, hn::Or(hn::And(sum, hn::Set(du, 0xFFFFFFFFu)), twoTo52Bits)), twoTo52);
    const TwoParts<V> rounded = TwoSum(hn::Mul(high, hn::Set(d, 0x1p32)), low);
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

// The deviates of the pairs from k on, one vector of D; returns where they are undecided.
template <class DD>
HWY_INLINE hn::Mask<DD> PolarDeviatesAt(DD d, const float* HWY_RESTRICT u,
                                        const float* HWY_RESTRICT s, float* HWY_RESTRICT z,
                                        std::int32_t k) {
  const hn::Rebind<float, DD> df;
  const hn::Vec<DD> deviate = PolarDeviateFast(d, hn::PromoteTo(d, hn::LoadU(df, u + k)),
                                               hn::PromoteTo(d, hn::LoadU(df, s + k)));
  hn::StoreU(hn::DemoteTo(df, deviate), df, z + k);
  return hn::IsNaN(deviate);
}

bool TryPolarDeviatesFastLanes(const float* HWY_RESTRICT u, const float* HWY_RESTRICT s,
                               float* HWY_RESTRICT z, std::int32_t n) {
  const D d;
  const auto lanes = static_cast<std::int32_t>(hn::Lanes(d));
  auto undecidedAny = hn::FirstN(d, 0);
  std::int32_t k = 0;
  for (; k + lanes <= n; k += lanes) {
    undecidedAny = hn::Or(undecidedAny, PolarDeviatesAt(d, u, s, z, k));
  }
  bool undecided = !hn::AllFalse(d, undecidedAny);
  const OneLane one;
  for (; k < n; ++k) undecided |= !hn::AllFalse(one, PolarDeviatesAt(one, u, s, z, k));
  return undecided;
}

// A row's numbers in every lane, sigma split as ExponentFast takes it.
template <class DD>
struct RowLanes {
  hn::Vec<DD> mu;
  hn::Vec<DD> sigmaHigh;
  hn::Vec<DD> sigmaLow;
  hn::Vec<DD> shift;
  hn::Vec<DD> maxDuration;
};

template <class DD>
HWY_INLINE RowLanes<DD> RowInLanes(DD d, const DrawRow& row) {
  const hn::Vec<DD> sigma = hn::Set(d, row.sigma);
  const hn::Vec<DD> sigmaHigh = VeltkampHigh(d, sigma);
  return {hn::Set(d, row.mu), sigmaHigh, hn::Sub(sigma, sigmaHigh), hn::Set(d, row.shift),
          hn::Set(d, row.maxDuration)};
}

// The draw steps of the deviates at z, one vector of DD, as candidates. A lane whose
// exponent leaves the exact form or the fast exp's range is left undecided, and computes
// on zeros, so that nothing overflows.
template <class DD>
HWY_INLINE hn::Vec<DD> DrawStepsAt(DD d, const RowLanes<DD>& row, const float* HWY_RESTRICT z) {
  const hn::Rebind<float, DD> df;
  const hn::Vec<DD> deviate = hn::PromoteTo(d, hn::LoadU(df, z));
  const ExponentLanes<DD> a = ExponentFast(d, row.mu, row.sigmaHigh, row.sigmaLow, deviate);
  const auto fast = hn::And(a.exact, hn::Le(hn::Abs(a.high), hn::Set(d, detail::kFastExpRange)));
  const hn::Vec<DD> candidate =
      DrawStepFast(d, row.shift, row.maxDuration, hn::IfThenElseZero(fast, a.high),
                   hn::IfThenElseZero(fast, a.low));
  return hn::IfThenElse(fast, candidate, hn::Set(d, kUndecidedCandidate));
}

std::int32_t TryDrawStepsFastLanes(const DrawRow& row, const float* HWY_RESTRICT z,
                                   double* HWY_RESTRICT candidate, std::int32_t n,
                                   std::int32_t* HWY_RESTRICT undecided) {
  std::int32_t k = 0;
  std::int32_t count = 0;
  if (RowTakesExponentFast(row.mu, row.sigma)) {
    const D d;
    const auto lanes = static_cast<std::int32_t>(hn::Lanes(d));
    const RowLanes<D> rowLanes = RowInLanes(d, row);
    for (; k + lanes <= n; k += lanes) {
      const V c = DrawStepsAt(d, rowLanes, z + k);
      hn::StoreU(c, d, candidate + k);
      if (!hn::AllFalse(d, hn::IsNaN(c))) {  // about one vector in 30
        for (std::int32_t j = k; j < k + lanes; ++j) {
          if (std::isnan(candidate[j])) undecided[count++] = j;
        }
      }
    }
    const OneLane one;
    const RowLanes<OneLane> rowOne = RowInLanes(one, row);
    for (; k < n; ++k) {
      candidate[k] = hn::GetLane(DrawStepsAt(one, rowOne, z + k));
      if (std::isnan(candidate[k])) undecided[count++] = k;
    }
  }
  // A row the lanes do not take, one deviate at a time.
  for (; k < n; ++k) {
    candidate[k] = TryDrawStepFastOne(row, z[k]);
    if (std::isnan(candidate[k])) undecided[count++] = k;
  }
  return count;
}

// Where RowTakesExponentFast holds for the rows of a vector.
template <class DD>
HWY_INLINE hn::Mask<DD> RowsTakeExponentFast(DD d, hn::Vec<DD> mu, hn::Vec<DD> sigma) {
  const hn::Vec<DD> largest = hn::Set(d, detail::kExactOperandMaximum);
  const hn::Vec<DD> smallest = hn::Set(d, 1.0 / detail::kExactOperandMaximum);
  const hn::Vec<DD> sigmaMagnitude = hn::Abs(sigma);
  const hn::Vec<DD> muMagnitude = hn::Abs(mu);
  return hn::And(hn::And(hn::Ge(sigmaMagnitude, smallest), hn::Le(sigmaMagnitude, largest)),
                 hn::And(hn::Le(muMagnitude, largest),
                         hn::Or(hn::Eq(mu, hn::Zero(d)), hn::Ge(muMagnitude, smallest))));
}

std::int32_t TryDrawStepsFastOfRowsLanes(const RowColumns& rows, const float* HWY_RESTRICT z,
                                         double* HWY_RESTRICT candidate, std::int32_t n,
                                         std::int32_t* HWY_RESTRICT undecided) {
  const D d;
  const auto lanes = static_cast<std::int32_t>(hn::Lanes(d));
  const OneLane one;
  std::int32_t count = 0;
  // Deviate k alone, as TryDrawStepsFastLanes takes it after the last whole vector.
  const auto oneAt = [&](std::int32_t k) {
    const DrawRow row{rows.mu[k], rows.sigma[k], rows.shift[k], rows.maxDuration};
    candidate[k] = RowTakesExponentFast(row.mu, row.sigma)
                       ? hn::GetLane(DrawStepsAt(one, RowInLanes(one, row), z + k))
                       : TryDrawStepFastOne(row, z[k]);
    if (std::isnan(candidate[k])) undecided[count++] = k;
  };
  std::int32_t k = 0;
  for (; k + lanes <= n; k += lanes) {
    const V mu = hn::LoadU(d, rows.mu + k);
    const V sigma = hn::LoadU(d, rows.sigma + k);
    if (!hn::AllTrue(d, RowsTakeExponentFast(d, mu, sigma))) {
      for (std::int32_t j = k; j < k + lanes; ++j) oneAt(j);
      continue;
    }
    // The row's numbers as RowInLanes puts them, lane by lane.
    const V sigmaHigh = VeltkampHigh(d, sigma);
    const RowLanes<D> rowLanes{mu, sigmaHigh, hn::Sub(sigma, sigmaHigh),
                               hn::LoadU(d, rows.shift + k), hn::Set(d, rows.maxDuration)};
    const V c = DrawStepsAt(d, rowLanes, z + k);
    hn::StoreU(c, d, candidate + k);
    if (!hn::AllFalse(d, hn::IsNaN(c))) {
      for (std::int32_t j = k; j < k + lanes; ++j) {
        if (std::isnan(candidate[j])) undecided[count++] = j;
      }
    }
  }
  for (; k < n; ++k) oneAt(k);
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
HWY_EXPORT(TryDrawStepsFastOfRowsLanes);

std::int32_t AcceptedPolarPairs(std::uint32_t state, std::int32_t count, float* u, float* s,
                                std::uint32_t* stateAfter) {
  return HWY_DYNAMIC_DISPATCH(AcceptedPolarPairsLanes)(state, count, u, s, stateAfter);
}

bool TryPolarDeviatesFast(const float* u, const float* s, float* z, std::int32_t n) {
  return HWY_DYNAMIC_DISPATCH(TryPolarDeviatesFastLanes)(u, s, z, n);
}

std::int32_t TryDrawStepsFast(const DrawRow& row, const float* z, double* candidate, std::int32_t n,
                              std::int32_t* undecided) {
  return HWY_DYNAMIC_DISPATCH(TryDrawStepsFastLanes)(row, z, candidate, n, undecided);
}

std::int32_t KeepInOrder(const double* candidate, std::int32_t n, double* values,
                         std::int32_t wanted, std::int32_t& kept) {
  return HWY_DYNAMIC_DISPATCH(KeepInOrderLanes)(candidate, n, values, wanted, kept);
}

std::int32_t TryDrawStepsFastOfRows(const RowColumns& rows, const float* z, double* candidate,
                                    std::int32_t n, std::int32_t* undecided) {
  return HWY_DYNAMIC_DISPATCH(TryDrawStepsFastOfRowsLanes)(rows, z, candidate, n, undecided);
}

}  // namespace sampling
#endif  // HWY_ONCE
