#include "normal_distribution.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace sampling {
namespace {

constexpr double kSqrtHalf = 0.70710678118654752440;
constexpr double kLogSqrtTwoPi = 0.91893853320467274178;

// Acklam's rational approximation of the quantile for 0 < p <= 0.5 (relative error
// below 1.2e-9), the start of the refinement below.
double QuantileStart(double p) {
  constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,  -2.759285104469687e+02,
                          1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                          6.680131188771972e+01, -1.328068155288572e+01};
  constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                          -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                          3.754408661907416e+00};
  if (p < 0.02425) {
    const double q = std::sqrt(-2.0 * std::log(p));
    return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
           ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
  }
  const double q = p - 0.5;
  const double r = q * q;
  return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
         (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
}

// The Mills ratio P(Z > y) / phi(y) for y >= 30 by Laplace's continued fraction
// 1 / (y + 1 / (y + 2 / (y + 3 / (y + ...)))); 40 terms are exact to double there.
double MillsRatioFar(double y) {
  double tail = y;
  for (int k = 40; k >= 1; --k) tail = y + k / tail;
  return 1.0 / tail;
}

}  // namespace

double NormalCdf(double x) { return 0.5 * std::erfc(-x * kSqrtHalf); }

double NormalQuantile(double p) {
  if (std::isnan(p) || p < 0.0 || p > 1.0) return std::numeric_limits<double>::quiet_NaN();
  if (p == 0.0) return -std::numeric_limits<double>::infinity();
  if (p == 1.0) return std::numeric_limits<double>::infinity();
  // The upper half by symmetry: 1 - p is exact there, and the lower tail keeps its
  // relative accuracy.
  if (p > 0.5) return -NormalQuantile(1.0 - p);
  double x = QuantileStart(p);
  // Halley steps on the CDF; the first takes the start to double precision, the
  // second costs little and covers the last bits. Below x = -37.5, where p is no
  // longer a normal double, exp(x^2 / 2) overflows and the start's 1e-9 stands.
  for (int step = 0; step < 2 && x > -37.5; ++step) {
    const double error = NormalCdf(x) - p;
    const double u = error * std::sqrt(2.0 * std::numbers::pi) * std::exp(0.5 * x * x);
    x -= u / (1.0 + 0.5 * x * u);
  }
  return x;
}

double LogMillsRatio(double x) {
  if (x < -30.0) return std::log(MillsRatioFar(-x));
  if (x > 30.0) return 0.5 * x * x + kLogSqrtTwoPi;  // P(Z < x) is 1 in double
  return std::log(NormalCdf(x)) + 0.5 * x * x + kLogSqrtTwoPi;
}

}  // namespace sampling
