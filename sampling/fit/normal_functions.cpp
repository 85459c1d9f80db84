#include "normal_functions.h"

#include "fit_arithmetic.h"
#include "sampling/numerics/portable_normal_cdf.h"

namespace sampling::fit {
namespace {

constexpr double kSqrtTwoPi = 2.5066282746310002;         // sqrt(2 pi), rounded
constexpr double kInverseSqrtTwoPi = 0.3989422804014327;  // 1 / sqrt(2 pi), rounded

// Acklam's coefficients.
constexpr double kA[6] = {-3.969683028665376e+01, 2.209460984245205e+02,  -2.759285104469687e+02,
                          1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
constexpr double kB[5] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                          6.680131188771972e+01, -1.328068155288572e+01};
constexpr double kC[6] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                          -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
constexpr double kD[4] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                          3.754408661907416e+00};
constexpr double kLowTail = 0.02425;

double TailApproximation(double q) {
  const double r = Sqrt(-2.0 * Log(q));
  return (((((kC[0] * r + kC[1]) * r + kC[2]) * r + kC[3]) * r + kC[4]) * r + kC[5]) /
         ((((kD[0] * r + kD[1]) * r + kD[2]) * r + kD[3]) * r + 1.0);
}

double QuantileApproximation(double p) {
  if (p < kLowTail) return TailApproximation(p);
  if (p > 1.0 - kLowTail) return -TailApproximation(1.0 - p);
  const double q = p - 0.5;
  const double r = q * q;
  return (((((kA[0] * r + kA[1]) * r + kA[2]) * r + kA[3]) * r + kA[4]) * r + kA[5]) * q /
         (((((kB[0] * r + kB[1]) * r + kB[2]) * r + kB[3]) * r + kB[4]) * r + 1.0);
}

// ln(1 - p) for 0 <= p < 1, accurate also for small p.
double LogOneMinus(double p) {
  if (p > 0x1p-7) return Log(1.0 - p);
  // -(p + p^2/2 + ... + p^9/9): the tail below p^10 < 2^-70.
  double s = 1.0 / 9.0;
  for (int k = 8; k >= 1; --k) s = s * p + 1.0 / k;
  return -(s * p);
}

}  // namespace

double NormalQuantile(double p) {
  if (!(p >= 0.0 && p <= 1.0)) return kNaN;
  if (p == 0.0) return -kInfinity;
  if (p == 1.0) return kInfinity;
  const double x = QuantileApproximation(p);
  // Halley's step on Phi(x) - p, from the side whose tail is small.
  const double e = x <= 0.0 ? PortableNormalCdf(x) - p : (1.0 - p) - PortableNormalCdf(-x);
  const double u = e * kSqrtTwoPi * Exp(0.5 * x * x);
  return x - u / (1.0 + 0.5 * x * u);
}

double NormalUpperTail(double z) { return PortableNormalCdf(-z); }

double ExpectedNormalMinimum(std::int64_t n) {
  if (n <= 1) return 0.0;
  // The integrand lies within [-12, 6] for every n below 2^63 to well below 2^-60 of
  // the result; steps of 1/128 leave the trapezoid rule's error below that too (the
  // integrand is smooth and vanishes at both ends).
  constexpr double kLow = -12.0;
  constexpr int kSteps = 18 * 128;
  constexpr double kStep = 1.0 / 128.0;
  const auto count = static_cast<double>(n);
  CompensatedSum sum;
  for (int i = 1; i < kSteps; ++i) {
    const double z = kLow + kStep * i;
    // ln(1 - Phi(z)), from the side where it is computed without cancellation.
    const double logTail = z > 0.0 ? Log(PortableNormalCdf(-z)) : LogOneMinus(PortableNormalCdf(z));
    const double logDensity = -0.5 * z * z;
    const double term = Exp(logDensity + (count - 1.0) * logTail);
    sum.Add(z * term);
  }
  return sum.Value() * kStep * count * kInverseSqrtTwoPi;
}

}  // namespace sampling::fit
