#include "sampling/numerics/portable_normal_cdf.h"

#include "sampling/numerics/double_kernels.h"

namespace sampling {
namespace {

constexpr double kTwoOverSqrtPi = 0x1.20dd750429b6dp+0;
constexpr double kOneOverSqrtPi = 0x1.20dd750429b6dp-1;
constexpr double kOneOverSqrt2 = 0x1.6a09e667f3bcdp-1;

// erf x for 0 <= x < 2 by its Taylor series; the terms grow to at most e^4 times the
// result, so it loses no more than six bits.
double ErfSeries(double x) {
  const double w = x * x;
  double power = x;  // (-1)^n x^(2n+1) / n!
  double sum = x;
  for (int n = 1; n < 60; ++n) {
    power *= -w / n;
    const double term = power / (2 * n + 1);
    sum += term;
    if (term == 0.0 || (term < 0 ? -term : term) < sum * 0x1p-60) break;
  }
  return kTwoOverSqrtPi * sum;
}

// erfc x for x >= 2 by its continued fraction
// exp(-x^2) / sqrt(pi) / (x + (1/2) / (x + 1 / (x + (3/2) / (x + ...)))), evaluated by
// Lentz's method until a step changes nothing.
double ErfcContinuedFraction(double x) {
  constexpr double kTiny = 1e-300;
  double f = x;
  double c = x;
  double d = 0.0;
  for (int n = 1; n < 1000; ++n) {
    const double a = 0.5 * n;
    d = x + a * d;
    if (d == 0.0) d = kTiny;
    c = x + a / c;
    if (c == 0.0) c = kTiny;
    d = 1.0 / d;
    const double delta = c * d;
    f *= delta;
    if (delta > 1.0 - 0x1p-52 && delta < 1.0 + 0x1p-52) break;
  }
  return ExpDoubleDouble(-(x * x), 0.0).hi * kOneOverSqrtPi / f;
}

double Erfc(double x) {
  if (x < 0.0) return 2.0 - Erfc(-x);
  if (x < 2.0) return 1.0 - ErfSeries(x);
  if (x > 24.0) return 0.0;  // below 1e-252
  return ErfcContinuedFraction(x);
}

}  // namespace

double PortableNormalCdf(double t) {
  if (t != t) return t;
  return 0.5 * Erfc(-t * kOneOverSqrt2);
}

}  // namespace sampling
