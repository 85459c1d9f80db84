#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "sampling/numerics/double_kernels.h"

namespace sampling {

// The exponent of a draw, a = RN64(mu + RN64(sigma z)) as the defining steps round it
// (RN64: to 64 significant bits, nearest, ties to even), computed exactly in doubles.

namespace detail {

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
SAMPLING_ALWAYS_INLINE double RoundLowPartTo64Bits(double h, double l) {
  const std::uint64_t hBits = std::bit_cast<std::uint64_t>(h);
  const std::uint64_t towardsZero = (std::bit_cast<std::uint64_t>(l) ^ hBits) >> 63;
  const std::uint64_t biased = ((hBits & 0x7FFFFFFFFFFFFFFFu) - towardsZero) >> 52;
  const double c = std::bit_cast<double>(((biased - 11) << 52) | (std::uint64_t{1} << 51));
  return (l + c) - c;
}

}  // namespace detail

// Whether mu and sigma lie in the range where TryExponentFast's exact form holds for
// every deviate of the row that is neither zero nor outside [2^-400, 2^400] in
// magnitude: both at most 2^400 in magnitude, sigma at least 2^-400 and mu zero or at
// least 2^-400.
SAMPLING_ALWAYS_INLINE bool RowTakesExponentFast(double mu, double sigma) {
  const double sigmaMagnitude = std::fabs(sigma);
  const double muMagnitude = std::fabs(mu);
  return sigmaMagnitude >= 0x1p-400 && sigmaMagnitude <= 0x1p400 && muMagnitude <= 0x1p400 &&
         (mu == 0.0 || muMagnitude >= 0x1p-400);
}

// Sets high + low to a exactly, with |low| <= ulp(high)/2, and returns true; false
// (high and low unset) where the cheap form cannot be shown exact: an operand outside
// [2^-400, 2^400] in magnitude (zero apart), a below 2^-900 but not zero, or the sum's
// low parts not adding exactly (a sigma z far below mu); the caller then takes the
// Extended operations.
// - sigma = s1 + s2 by Veltkamp's split, s1 of 26 bits and s2 of 26 bits and a sign, so
//   s1 z and s2 z (z has 24 bits) are exact, and FastTwoSum (|s1| >= |s2|) makes the
//   exact product P into ph + pl with |pl| <= ulp(ph)/2; RN64(P) = ph +
//   RoundLowPartTo64Bits(ph, pl);
// - mu + ph = th + tl exactly (TwoSum); when tl + sl is exact too (checked: TwoSum's rest
//   is zero), TwoSum(th, tl + sl) holds the exact sum with a low part within half an ulp,
//   and the same rounding gives RN64 of it.
// The range keeps every product and sum far from overflow and underflow.
SAMPLING_ALWAYS_INLINE bool TryExponentFast(double mu, double sigma, float z, double& high,
                                            double& low) {
  const double zd = z;
  const double sigmaMagnitude = std::fabs(sigma);
  const double muMagnitude = std::fabs(mu);
  // Also false for NaN and infinities.
  if (!(sigmaMagnitude <= 0x1p400 && muMagnitude <= 0x1p400 && std::fabs(zd) <= 0x1p400)) {
    return false;
  }
  if (sigma == 0.0 || zd == 0.0) {  // a = mu + (+-0), rounded as IEEE adds zeros
    high = mu + sigma * zd;
    low = 0.0;
    return true;
  }
  if (!RowTakesExponentFast(mu, sigma) || !(std::fabs(zd) >= 0x1p-400)) return false;
  const double s1 = VeltkampHigh(sigma);
  const double s2 = sigma - s1;
  const DoubleDouble p = FastTwoSum(s1 * zd, s2 * zd);
  const double sl = detail::RoundLowPartTo64Bits(p.hi, p.lo);
  const DoubleDouble t = TwoSum(mu, p.hi);
  const DoubleDouble rest = TwoSum(t.lo, sl);
  if (rest.lo != 0.0) return false;
  const DoubleDouble v = TwoSum(t.hi, rest.hi);
  if (v.hi == 0.0) {  // exact cancellation: +0, as IEEE rounds it
    high = low = 0.0;
    return true;
  }
  if (std::fabs(v.hi) < 0x1p-900) return false;
  high = v.hi;
  low = detail::RoundLowPartTo64Bits(v.hi, v.lo);
  return true;
}

}  // namespace sampling
