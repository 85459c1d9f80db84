/*
 * Runs a draw's steps through tiers and stops at the first one that decides. The fast
 * double-precision path goes first, then the precise path, and finally the defining Extended
 * steps. The file also provides the Extended exponent split exactly into two doubles, for cases
 * where the cheap exponent form fails.
 */
#include "sampling/draw/fast_draw.h"

#include <bit>
#include <cstdint>

#include "sampling/draw/fast_draw_kernels.h"
#include "sampling/draw/precise_draw_step.h"
#include "sampling/numerics/extended_float.h"

namespace sampling {
namespace detail {

bool ExponentAsDoubleDouble(double mu, double sigma, float z, double& high, double& low) {
  const Extended a = AddExtended(ExtendedFromDouble(mu),
                                 MultiplyExtended(ExtendedFromDouble(sigma), ExtendedFromFloat(z)));
  if (!a.IsFinite()) return false;
  if (a.significand == 0) {
    high = low = 0.0;
    return true;
  }
  // These bounds keep the scale's biased exponent, a.exponent - 63 + 1023, between 10 and 970, so
  // the scale is a normal double.
  if (a.exponent < -950 || a.exponent > 10) return false;
  // a = significand * 2^(exponent - 63): its top 53 bits and its last 11, each exact in
  // double, scaled by a power of two that is a normal double.
  const double scale =
      std::bit_cast<double>(static_cast<std::uint64_t>(a.exponent - 63 + 1023) << 52);
  // Clearing the low 11 bits leaves at most 53 significant bits, so both conversions are exact.
  high = static_cast<double>(a.significand & ~std::uint64_t{0x7FF}) * scale;
  low = static_cast<double>(a.significand & 0x7FF) * scale;
  if (a.negative) {
    high = -high;
    low = -low;
  }
  return true;
}

}  // namespace detail

DrawStep DrawStepByTiers(double mu, double sigma, double shift, double maxDuration, float z,
                         double& value) {
  DrawStep step = TryDrawStepFast(mu, sigma, shift, maxDuration, z, value);
  if (step == DrawStep::kUndecided)
    step = TryDrawStepPrecise(mu, sigma, shift, maxDuration, z, value);
  // The definition never returns kUndecided, so it closes the chain.
  return step == DrawStep::kUndecided ? DrawStepDefined(mu, sigma, shift, maxDuration, z, value)
                                      : step;
}

float PolarDeviateByTiers(float u, float s) {
  float z = 0.0f;
  // z is written only when the fast tier decides.
  return TryPolarDeviateFast(u, s, z) ? z : PolarDeviateDefined(u, s);
}

}  // namespace sampling
