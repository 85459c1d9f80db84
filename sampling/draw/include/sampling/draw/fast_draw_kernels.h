#pragma once

// The fast tier of a draw's steps, inline: decided in double and double-double within
// error bounds, undecided where the bounds cannot decide.
#include <bit>
#include <cmath>
#include <cstdint>

#include "sampling/draw/draw_definition.h"
#include "sampling/draw/draw_exponent.h"
#include "sampling/draw/log_float_kernel.h"
#include "sampling/numerics/double_kernels.h"

namespace sampling {
namespace detail {

// Why a result within this relative distance of r decides the float rounding:
// - the exact value R = sqrt(-2 ln(s) / s) * u;
// - double path: LogOfFloat within 2^-51.3; the division, sqrt and product add 2^-53
//   each, sqrt halves what it gets: |r / R - 1| <= 2^-52.3 + 2^-54 + 2^-53 + 2^-53
//   < 2^-50.8;
// - the defining chain rounds ln, the quotient, sqrt and the product to 64 bits:
//   within 2^-65 + 2^-65 + 2^-64 + 2^-64 < 2^-62.4 of R.
// So R and the defining result both lie within 2^-50.7 of r, inside r * (1 +- 2^-48),
// even after the two bounds below are rounded to double (2^-53 each). When both bounds
// round to the same float, so does everything between them.
inline constexpr double kMargin = 0x1p-48;

// --- The lognormal part and the two tests in double-double. ---
// exp in double-double within kExpDoubleDoubleError (2^-63, twice its derived bound);
// the defining exp is correctly rounded to 64 bits (2^-64), and the sum shift + x
// rounds to 64 bits once more (2^-64, doubled here for our own rounding of it).
inline constexpr double kDefinedExpError = 0x1p-64;
inline constexpr double kDefinedSumError = 0x1p-63;
inline constexpr double kFastExpRange = 600.0;
// x.hi at or above this puts the defining x at the cap or past it: that x is at least
// x.hi (1 - 2^-52.9), and 2^31 - 1 times (1 + 2^-50) is still above the cap after
// that factor and the rounding of the constant (2^-53).
inline constexpr double kCapRedrawBound = kLogNormalCap * (1.0 + 0x1p-50);

// a = mu + sigma z through the Extended operations, split exactly into a double and the
// rest: false when a is not finite or too small or large to split in normal doubles.
bool ExponentAsDoubleDouble(double mu, double sigma, float z, double& high, double& low);

}  // namespace detail

// a = mu + sigma z exactly as aHigh + aLow, within the range the fast exp takes; false
// where the double forms cannot hold it or it lies outside that range.
SAMPLING_ALWAYS_INLINE bool TryFastRangeExponent(double mu, double sigma, float z, double& aHigh,
                                                 double& aLow) {
  if (!TryExponentFast(mu, sigma, z, aHigh, aLow) &&
      !detail::ExponentAsDoubleDouble(mu, sigma, z, aHigh, aLow)) {
    return false;
  }
  return std::fabs(aHigh) <= detail::kFastExpRange;
}

// DrawStepDefined's outcome and value, decided in double-double where the error bounds
// allow; kUndecided otherwise.
SAMPLING_ALWAYS_INLINE DrawStep TryDrawStepFast(double mu, double sigma, double shift,
                                                double maxDuration, float z, double& value) {
  double aHigh = 0.0;
  double aLow = 0.0;
  if (!TryFastRangeExponent(mu, sigma, z, aHigh, aLow)) return DrawStep::kUndecided;
  const DoubleDouble x = ExpDoubleDouble(aHigh, aLow);
  // The defining x lies within x.hi * (1 +- (2^-53 + 2^-62.4)), x.lo (up to 2^-53
  // x.hi) included; 2^-51 also covers the rounding of the products below.
  constexpr double kCapSlack = 1.0 + 0x1p-51;
  constexpr double cap = kLogNormalCap;
  if (!(x.hi * kCapSlack < cap)) {
    return x.hi >= detail::kCapRedrawBound ? DrawStep::kRedraw : DrawStep::kUndecided;
  }
  // Not FastTwoSum: shift may cancel most of x.
  DoubleDouble d = TwoSum(shift, x.hi);
  d = TwoSum(d.hi, d.lo + x.lo);
  // Both defining roundings and our own error, doubled for the rounding of the bounds.
  const double error = 2.0 * (std::fabs(x.hi) * (kExpDoubleDoubleError + detail::kDefinedExpError) +
                              std::fabs(d.hi) * detail::kDefinedSumError);
  const double low = d.hi + (d.lo - error);
  const double high = d.hi + (d.lo + error);
  if (high < maxDuration) {
    if (low != high) return DrawStep::kUndecided;
    value = low;
    return DrawStep::kKeep;
  }
  return low > maxDuration ? DrawStep::kRedraw : DrawStep::kUndecided;
}

// sqrt(-2 ln(s) / s) * u rounded to float, as PolarDeviateDefined gives it, computed in
// double. Returns false, leaving z alone, when the double result is too close to a
// rounding boundary of float to decide it; the caller then asks PolarDeviateDefined.
SAMPLING_ALWAYS_INLINE bool TryPolarDeviateFast(float u, float s, float& z) {
  if (!(s > 0.0f)) return false;  // s = 0 makes the deviate NaN: the defining way
  const double sWide = s;
  const double r = std::sqrt(-2.0 * LogOfFloat(s) / sWide) * static_cast<double>(u);
  const double slack = std::fabs(r) * detail::kMargin;
  const auto low = static_cast<float>(r - slack);
  const auto high = static_cast<float>(r + slack);
  if (!(low == high)) return false;
  z = low;
  return true;
}

}  // namespace sampling
