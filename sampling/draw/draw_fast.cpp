// The fast tier one step at a time: draw_fast-inl.h's kernels in one lane of the
// baseline target, and the scalar checks around them.
#include "sampling/draw/draw_fast.h"

#include <hwy/highway.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "sampling/draw/draw_fast-inl.h"
#include "sampling/numerics/double_kernels.h"
#include "sampling/numerics/extended_float.h"

namespace sampling {
namespace hn = hwy::HWY_NAMESPACE;
using OneLane = HWY_NAMESPACE::OneLane;

namespace detail {

bool ExponentAsDoubleDouble(double mu, double sigma, float z, double& high, double& low) {
  const Extended a = AddExtended(ExtendedFromDouble(mu),
                                 MultiplyExtended(ExtendedFromDouble(sigma), ExtendedFromFloat(z)));
  if (!a.IsFinite()) return false;
  if (a.significand == 0) {
    high = low = 0.0;
    return true;
  }
  if (a.exponent < -950 || a.exponent > 10) return false;
  // a = significand * 2^(exponent - 63): its top 53 bits and its last 11, each exact in
  // double, scaled by a power of two that is a normal double.
  const double scale =
      std::bit_cast<double>(static_cast<std::uint64_t>(a.exponent - 63 + 1023) << 52);
  high = static_cast<double>(a.significand & ~std::uint64_t{0x7FF}) * scale;
  low = static_cast<double>(a.significand & 0x7FF) * scale;
  if (a.negative) {
    high = -high;
    low = -low;
  }
  return true;
}

}  // namespace detail
}  // namespace sampling

// The one-lane forms, compiled under the baseline target's attributes, as the kernels
// are, so that they inline here.
HWY_BEFORE_NAMESPACE();
namespace sampling {
namespace detail {

double RoundLowPartTo64Bits(double h, double l) {
  const OneLane d;
  return hn::GetLane(HWY_NAMESPACE::RoundLowPartTo64Bits(d, hn::Set(d, h), hn::Set(d, l)));
}

}  // namespace detail

bool TryExponentFast(double mu, double sigma, float z, double& high, double& low) {
  const double zd = z;
  const double sigmaMagnitude = std::fabs(sigma);
  const double muMagnitude = std::fabs(mu);
  // Also false for NaN and infinities.
  constexpr double kMaximum = detail::kExactOperandMaximum;
  if (!(sigmaMagnitude <= kMaximum && muMagnitude <= kMaximum && std::fabs(zd) <= kMaximum)) {
    return false;
  }
  if (sigma == 0.0 || zd == 0.0) {  // a = mu + (+-0), rounded as IEEE adds zeros
    high = mu + sigma * zd;
    low = 0.0;
    return true;
  }
  if (!RowTakesExponentFast(mu, sigma) || !(std::fabs(zd) >= 1.0 / kMaximum)) return false;
  const OneLane d;
  const auto sigmaHigh = HWY_NAMESPACE::VeltkampHigh(d, hn::Set(d, sigma));
  const auto a = HWY_NAMESPACE::ExponentFast(d, hn::Set(d, mu), sigmaHigh,
                                             hn::Sub(hn::Set(d, sigma), sigmaHigh), hn::Set(d, zd));
  if (!hn::AllTrue(d, a.exact)) return false;
  high = hn::GetLane(a.high);
  low = hn::GetLane(a.low);
  return true;
}

bool TryFastRangeExponent(double mu, double sigma, float z, double& aHigh, double& aLow) {
  if (!TryExponentFast(mu, sigma, z, aHigh, aLow) &&
      !detail::ExponentAsDoubleDouble(mu, sigma, z, aHigh, aLow)) {
    return false;
  }
  return std::fabs(aHigh) <= detail::kFastExpRange;
}

DrawStep TryDrawStepFast(const DrawRow& row, float z, double& value) {
  double aHigh = 0.0;
  double aLow = 0.0;
  if (!TryFastRangeExponent(row.mu, row.sigma, z, aHigh, aLow)) return DrawStep::kUndecided;
  const OneLane d;
  const double candidate = hn::GetLane(HWY_NAMESPACE::DrawStepFast(
      d, hn::Set(d, row.shift), hn::Set(d, row.maxDuration), hn::Set(d, aHigh), hn::Set(d, aLow)));
  if (std::isnan(candidate)) return DrawStep::kUndecided;
  if (candidate == kRedrawCandidate) return DrawStep::kRedraw;
  value = candidate;
  return DrawStep::kKeep;
}

bool TryPolarDeviateFast(float u, float s, float& z) {
  const OneLane d;
  const double deviate =
      hn::GetLane(HWY_NAMESPACE::PolarDeviateFast(d, hn::Set(d, u), hn::Set(d, s)));
  if (std::isnan(deviate)) return false;
  z = static_cast<float>(deviate);
  return true;
}

double LogOfFloat(float x) {
  const OneLane d;
  return hn::GetLane(HWY_NAMESPACE::LogOfFloat(d, hn::Set(d, static_cast<double>(x))));
}

}  // namespace sampling
HWY_AFTER_NAMESPACE();
