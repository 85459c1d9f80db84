#pragma once

// The fast tier of a draw's steps: decided in double and double-double within error
// bounds, undecided where the bounds cannot decide. The kernels are written once, over
// Highway's vector tags (draw_fast-inl.h); the functions here are those kernels in one
// lane, and the block draw runs them in full vectors.
#include <cmath>
#include <limits>

#include "sampling/draw/draw_defined.h"

namespace sampling {

// The lanes' encoding of a result: a deviate or a kept value as itself, a redraw as
// +infinity, an undecided one as NaN.
inline constexpr float kUndecidedDeviate = std::numeric_limits<float>::quiet_NaN();
inline constexpr double kUndecidedCandidate = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kRedrawCandidate = std::numeric_limits<double>::infinity();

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
// The defining x lies within x.hi * (1 +- (2^-53 + 2^-62.4)), x.lo (up to 2^-53 x.hi)
// included; 2^-51 also covers the rounding of the products of the cap test.
inline constexpr double kCapSlack = 1.0 + 0x1p-51;
// x.hi at or above this puts the defining x at the cap or past it: that x is at least
// x.hi (1 - 2^-52.9), and 2^31 - 1 times (1 + 2^-50) is still above the cap after
// that factor and the rounding of the constant (2^-53).
inline constexpr double kCapRedrawBound = kLogNormalCap * (1.0 + 0x1p-50);

// The exact exponent's operands lie within [1/kExactOperandMaximum, kExactOperandMaximum]
// in magnitude (zeros apart), which keeps its products and sums far from overflow and
// underflow; RoundLowPartTo64Bits takes a high part within [kRoundLowPartMinimum,
// 1/kRoundLowPartMinimum].
inline constexpr double kExactOperandMaximum = 0x1p400;
inline constexpr double kRoundLowPartMinimum = 0x1p-900;

// a = mu + sigma z through the Extended operations, split exactly into a double and the
// rest: false when a is not finite or too small or large to split in normal doubles.
bool ExponentAsDoubleDouble(double mu, double sigma, float z, double& high, double& low);

// RN64(h + l) - h for a normal double h with 2^-900 <= |h| <= 2^900 and |l| <= ulp(h)/2
// (RN64: to 64 significant bits, nearest, ties to even); see draw_fast-inl.h.
double RoundLowPartTo64Bits(double h, double l);

}  // namespace detail

// Whether mu and sigma lie in the range where TryExponentFast's exact form holds for
// every deviate of the row that is neither zero nor outside [2^-400, 2^400] in
// magnitude: both at most 2^400 in magnitude, sigma at least 2^-400 and mu zero or at
// least 2^-400.
inline bool RowTakesExponentFast(double mu, double sigma) {
  const double sigmaMagnitude = std::fabs(sigma);
  const double muMagnitude = std::fabs(mu);
  constexpr double kMaximum = detail::kExactOperandMaximum;
  constexpr double kMinimum = 1.0 / detail::kExactOperandMaximum;
  return sigmaMagnitude >= kMinimum && sigmaMagnitude <= kMaximum && muMagnitude <= kMaximum &&
         (mu == 0.0 || muMagnitude >= kMinimum);
}

// The exponent of a draw, a = RN64(mu + RN64(sigma z)) as the defining steps round it,
// computed exactly in doubles: sets high + low to a exactly, with |low| <= ulp(high)/2,
// and returns true; false (high and low unset) where the cheap form cannot be shown
// exact: an operand outside [2^-400, 2^400] in magnitude (zero apart), a below 2^-900
// but not zero, or the sum's low parts not adding exactly (a sigma z far below mu); the
// caller then takes the Extended operations.
bool TryExponentFast(double mu, double sigma, float z, double& high, double& low);

// a = mu + sigma z exactly as aHigh + aLow, within the range the fast exp takes; false
// where the double forms cannot hold it or it lies outside that range.
bool TryFastRangeExponent(double mu, double sigma, float z, double& aHigh, double& aLow);

// DrawStepDefined's outcome and value, decided in double-double where the error bounds
// allow; kUndecided otherwise.
DrawStep TryDrawStepFast(const DrawRow& row, float z, double& value);

// sqrt(-2 ln(s) / s) * u rounded to float, as PolarDeviateDefined gives it, computed in
// double. Returns false, leaving z alone, when the double result is too close to a
// rounding boundary of float to decide it; the caller then asks PolarDeviateDefined.
bool TryPolarDeviateFast(float u, float s, float& z);

// ln x for a positive finite float (subnormals too), in double, within 2^-51.3 relative.
double LogOfFloat(float x);

}  // namespace sampling
