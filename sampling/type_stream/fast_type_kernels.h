#pragma once

#include <bit>
#include <cstdint>

#include "sampling/numerics/double_kernels.h"

namespace sampling {

// The type stream's fast path: double and double-double kernels with their error bounds
// beside them. A kernel that cannot keep its bound (an argument out of its range) says
// so, and the sample goes to the precise path.

// Phi(g) and phi(g) at g = -j/128, j = 0 .. kPhiTableLast, each as the double nearest
// and the double nearest the rest (within 2^-106 relative), from 300-bit arithmetic.
struct PhiTableEntry {
  double cdfHigh;
  double cdfLow;
  double densityHigh;
  double densityLow;
};
inline constexpr int kPhiTableLast = 1300;
inline constexpr double kPhiTableStep = 128.0;
extern const PhiTableEntry kPhiTable[kPhiTableLast + 1];

// |x| as a double, without the C library: the sign bit cleared, as one vector operation
// does it in the lanes.
SAMPLING_ALWAYS_INLINE double Magnitude(double x) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & ~(std::uint64_t{1} << 63));
}

// exp(aHigh + aLow) for -708 <= aHigh <= 709, |aLow| <= 2^-50 |aHigh| + 2^-60, within
// kExpAccurateError relative. As ExpDoubleDouble, a = (32k + j) ln2/32 + r with r =
// r.hi + r.lo within 2^-100 of the exact remainder (ln2/32 in three parts, the products
// n * part1, n * part2 exact for |n| < 2^15), |r| <= 0.0109; but exp(r) - 1 - r keeps
// r^2/2 exactly (Dekker's product) and only r^3/6 + ... + r^8/8! (below 2^-21.7) in
// double: its Horner steps shrink by |r| each, so it is within 4 units of 2^-53 of it,
// 2^-72.7; the tail past r^8 is below r^9/9! < 2^-77; r.lo's terms past the first below
// 2^-110; the sums and the product by T[j] (within 2^-107) round below 2^-100. In all
// within 2^-72.5, and the bound says 2^-72.
inline constexpr double kExpAccurateError = 0x1p-72;

SAMPLING_ALWAYS_INLINE DoubleDouble ExpAccurate(double aHigh, double aLow) {
  const double n = (aHigh * kInverseLn2Part + kIntegerShifter) - kIntegerShifter;
  const DoubleDouble head = TwoSum(aHigh - n * kLn2Part1, -(n * kLn2Part2));
  const DoubleDouble r = TwoSum(head.hi, head.lo + (aLow - n * kLn2Part3));
  const double x = r.hi;
  double p = kInverseFactorial8;
  p = p * x + kInverseFactorial7;
  p = p * x + kInverseFactorial6;
  p = p * x + kInverseFactorial5;
  p = p * x + kInverseFactorial4;
  p = p * x + kInverseFactorial3;
  const double cube = p * (x * x * x);
  const DoubleDouble square = TwoProduct(x, x);  // x^2 exactly
  // 1 + r + r^2/2 + rest, r^2 = x^2 + 2 x r.lo.
  DoubleDouble e = FastTwoSum(1.0, x);
  const DoubleDouble half = FastTwoSum(e.hi, 0.5 * square.hi);
  e = FastTwoSum(half.hi, half.lo + (e.lo + (r.lo + (0.5 * square.lo + x * r.lo + cube))));
  const auto ni = static_cast<std::int64_t>(n);
  const DoubleDouble& t = kExp2Table[ni & 31];
  DoubleDouble product = TwoProduct(t.hi, e.hi);
  product = FastTwoSum(product.hi, product.lo + (t.hi * e.lo + t.lo * e.hi));
  const double scale = std::bit_cast<double>(static_cast<std::uint64_t>((ni >> 5) + 1023) << 52);
  return {product.hi * scale, product.lo * scale};
}

// exp(a) for |a| <= 0.05 within 2^-51 relative: Taylor to a^8 (the tail below 2^-60).
SAMPLING_ALWAYS_INLINE double ExpSmall(double a) {
  double p = kInverseFactorial8;
  p = p * a + kInverseFactorial7;
  p = p * a + kInverseFactorial6;
  p = p * a + kInverseFactorial5;
  p = p * a + kInverseFactorial4;
  p = p * a + kInverseFactorial3;
  p = p * a + 0.5;
  p = p * a + 1.0;
  return p * a + 1.0;
}

struct LowerPhi {
  DoubleDouble cdf;  // Phi(w)
  double error;      // bound on |cdf - Phi(w)|
  double density;    // phi(w) within 2^-49 relative
};

// Phi(w) for w = wHigh + wLow, -kPhiTableLast/128 - 1/256 <= wHigh <= 0, |wLow| <= 2^-49:
// from the nearest table point g = -gamma (|h| = |w - g| <= 2^-8),
//   Phi(g + h) = Phi(g) + phi(g) S,  S = sum_k He_{k-1}(gamma) h^k / k!,
// (the derivatives of Phi are phi times Hermite polynomials). S keeps h + gamma h^2/2 in
// double-double and the terms from h^3 to h^10 in double; the terms past h^10 are below
// (|w| + sqrt 10)^10 |h|^11 / 11! e^(gamma |h|) < 2^-75.8 (|He_n(x)| <= (|x| + sqrt n)^n);
// the double terms, below (gamma^2 + 1)/6 2^-24 (1 + 2^-4), carry 7 roundings of 2^-53
// (the coefficient's two, the Horner step's, h^3's two, the product's), within
// (gamma^2 + 1) 2^-76.7; wLow enters through S'(h) = phi(w)/phi(g) (its square below
// 2^-95). So |S error| <= (4 + gamma^2) 2^-76.5; the table and the sums add 2^-103 of
// Phi(w). (Against MPFR the largest error seen is 0.57 of this bound.)
SAMPLING_ALWAYS_INLINE bool LowerPhiFast(double wHigh, double wLow, LowerPhi& out) {
  const double scaled = -wHigh * kPhiTableStep;
  if (!(scaled >= 0.0 && scaled <= kPhiTableLast)) return false;
  const auto j = static_cast<int>(scaled + 0.5);
  const PhiTableEntry& entry = kPhiTable[j];
  const double gamma = static_cast<double>(j) * (1.0 / kPhiTableStep);
  const double h = wHigh + gamma;  // exact (Sterbenz, or gamma = 0)
  // He_2 .. He_9 at gamma (He_{n+1} = gamma He_n - n He_{n-1}), over 3! .. 10!.
  const double g2 = gamma * gamma;  // exact: gamma has 11 bits
  const double he2 = g2 - 1.0;
  const double he3 = gamma * he2 - 2.0 * gamma;
  const double he4 = gamma * he3 - 3.0 * he2;
  const double he5 = gamma * he4 - 4.0 * he3;
  const double he6 = gamma * he5 - 5.0 * he4;
  const double he7 = gamma * he6 - 6.0 * he5;
  const double he8 = gamma * he7 - 7.0 * he6;
  const double he9 = gamma * he8 - 8.0 * he7;
  double tail = he9 * (1.0 / 3628800.0);
  tail = tail * h + he8 * (1.0 / 362880.0);
  tail = tail * h + he7 * (1.0 / 40320.0);
  tail = tail * h + he6 * (1.0 / 5040.0);
  tail = tail * h + he5 * (1.0 / 720.0);
  tail = tail * h + he4 * (1.0 / 120.0);
  tail = tail * h + he3 * (1.0 / 24.0);
  tail = tail * h + he2 * (1.0 / 6.0);
  const DoubleDouble square = TwoProduct(h, h);
  tail *= square.hi * h;
  const double halfGamma = 0.5 * gamma;  // exact
  DoubleDouble quadratic = TwoProduct(halfGamma, square.hi);
  quadratic.lo += halfGamma * square.lo;
  // phi(w) / phi(g) = exp(gamma h - h^2/2).
  const double ratio = ExpSmall(gamma * h - 0.5 * square.hi);
  DoubleDouble s = h != 0.0 ? FastTwoSum(h, quadratic.hi) : DoubleDouble{quadratic.hi, 0.0};
  s.lo += quadratic.lo + tail + ratio * wLow;
  DoubleDouble product = TwoProduct(entry.densityHigh, s.hi);
  product.lo += entry.densityHigh * s.lo + entry.densityLow * s.hi;
  DoubleDouble cdf = TwoSum(entry.cdfHigh, product.hi);
  cdf = FastTwoSum(cdf.hi, cdf.lo + (entry.cdfLow + product.lo));
  out.cdf = cdf;
  out.density = entry.densityHigh * ratio;
  constexpr double kTermBound = 0x1.6a09e667f3bcdp-77;  // 2^-76.5
  out.error = entry.densityHigh * ((4.0 + g2) * kTermBound) + cdf.hi * 0x1p-103;
  return true;
}

// 1/sqrt(a) for a normal a > 0 within 2^-51 relative: a first guess from the bits and
// five Newton's steps (each squares the relative error: 2^-3.5, ... below 2^-52).
SAMPLING_ALWAYS_INLINE double InverseSqrt(double a) {
  double y = std::bit_cast<double>(0x5FE6EB50C7B537A9u - (std::bit_cast<std::uint64_t>(a) >> 1));
  for (int i = 0; i < 5; ++i) y = y * (1.5 - 0.5 * a * y * y);
  return y;
}

// A first approximation of PhiInverse(p) for 0 < p <= 1/2 (Acklam's rational forms,
// about 1e-9 relative); the step after it measures its own error.
SAMPLING_ALWAYS_INLINE double PhiInverseStart(double p) {
  if (p < 0.02425) {
    const double a = -2.0 * LogDouble(p);
    const double q = a * InverseSqrt(a);
    const double num =
        ((((-7.784894002430293e-03 * q - 3.223964580411365e-01) * q - 2.400758277161838e+00) * q -
          2.549732539343734e+00) *
             q +
         4.374664141464968e+00) *
            q +
        2.938163982698783e+00;
    const double den =
        (((7.784695709041462e-03 * q + 3.224671290700398e-01) * q + 2.445134137142996e+00) * q +
         3.754408661907416e+00) *
            q +
        1.0;
    return num / den;
  }
  const double q = p - 0.5;
  const double r = q * q;
  const double num =
      (((((-3.969683028665376e+01 * r + 2.209460984245205e+02) * r - 2.759285104469687e+02) * r +
         1.383577518672690e+02) *
            r -
        3.066479806614716e+01) *
           r +
       2.506628277459239e+00) *
      q;
  const double den =
      ((((-5.447609879822406e+01 * r + 1.615858368580409e+02) * r - 1.556989798598866e+02) * r +
        6.680131188771972e+01) *
           r -
       1.328068155288572e+01) *
          r +
      1.0;
  return num / den;
}

struct LowerInverse {
  DoubleDouble w;  // PhiInverse(target)
  double error;    // bound on |w - PhiInverse(target)|
};

// PhiInverse(T) for T = target (within targetError) in (2^-80, 1/2]: from the start w0,
// r = T - Phi(w0) and D = r / phi(w0), the inverse function's Taylor series
//   w = w0 + D + (w0/2) D^2 + ((1 + 2 w0^2)/6) D^3 + R,
// |R| <= (7|w| + 6|w|^3)/24 D^4 (1 + 2^-15) < 2^-87.9 for |D| <= 2^-24 and |w| <= 10.2
// (phi moves by a factor within 1 +- 2^-19 over the step). D = r (1/phi(w0)): one
// reciprocal, ready before r, for D and the bound, in place of two divisions on the
// sample's path. D's own error: the error of r over phi(w0), and r's rounding, the
// reciprocal's and the product's, and phi's 2^-49, below 2^-47 |D|; the factor 1.001 on
// the bound's quotient holds the same roundings.
// The start for LowerInverseStep: PhiInverseStart(T) clamped to w <= 0, or a point past
// the table's end when T is out of range.
SAMPLING_ALWAYS_INLINE double LowerInverseStart(double target) {
  if (!(target > 0x1p-80)) return -1e300;
  const double w0 = PhiInverseStart(target);
  return w0 > 0.0 ? 0.0 : w0;
}

// The step from the start w0 with at = Phi(w0).
SAMPLING_ALWAYS_INLINE bool LowerInverseStep(DoubleDouble target, double targetError, double w0,
                                             const LowerPhi& at, LowerInverse& out) {
  const double r = (target.hi - at.cdf.hi) + (target.lo - at.cdf.lo);
  const double inverseDensity = 1.0 / at.density;
  const double d = r * inverseDensity;
  if (!(Magnitude(d) <= 0x1p-24)) return false;
  const double correction = d * d * (0.5 * w0 + d * ((1.0 + 2.0 * w0 * w0) * (1.0 / 6.0)));
  DoubleDouble w = TwoSum(w0, d);
  w = FastTwoSum(w.hi, w.lo + correction);
  out.w = w;
  // 0x1.001p-87: the remainder's 2^-87 and w0's rounding, |w0| 2^-103 < 2^-99.6 (|w0| <=
  // 10.16 wherever Phi(w0) came from the table).
  out.error =
      (at.error + targetError) * inverseDensity * 1.001 + Magnitude(d) * 0x1p-47 + 0x1.001p-87;
  return true;
}

SAMPLING_ALWAYS_INLINE bool LowerInverseFast(DoubleDouble target, double targetError,
                                             LowerInverse& out) {
  const double w0 = LowerInverseStart(target.hi);
  LowerPhi at;
  if (!LowerPhiFast(w0, 0.0, at)) return false;
  return LowerInverseStep(target, targetError, w0, at, out);
}

}  // namespace sampling
