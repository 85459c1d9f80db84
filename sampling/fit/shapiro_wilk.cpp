/*
 * Computes the Shapiro-Wilk W and its p-value. Coefficients approximates the normal
 * order-statistic scores with NormalQuantile, corrects the first one or two weights with
 * polynomials in 1/sqrt n, and rescales the rest. ShapiroWilk scales the sorted values to [0, 1],
 * forms W, and maps it to a p-value: exactly for three values, and otherwise through a normalizing
 * transform of ln(1 - W).
 */
#include "shapiro_wilk.h"

#include <vector>

#include "fit_arithmetic.h"
#include "normal_functions.h"

namespace sampling::fit {
namespace {

constexpr double kPi = 3.141592653589793;

// Royston's polynomial coefficients, lowest order first.
constexpr double kSmallGamma[2] = {-2.273, 0.459};
constexpr double kC1[6] = {0.0, 0.221157, -0.147981, -2.07119, 4.434685, -2.706056};
constexpr double kC2[6] = {0.0, 0.042981, -0.293762, -1.752461, 5.682633, -3.582633};
constexpr double kC3[4] = {0.544, -0.39978, 0.025054, -6.714e-4};
constexpr double kC4[4] = {1.3822, -0.77857, 0.062767, -0.0020322};
constexpr double kC5[4] = {-1.5861, -0.31082, -0.083751, 0.0038915};
constexpr double kC6[3] = {-0.4803, -0.082676, 0.0030302};

// Horner's rule with c[0] as the constant term: kSmallGamma at x = 10 gives -2.273 + 4.59 = 2.317.
template <std::size_t N>
double Polynomial(const double (&c)[N], double x) {
  double p = c[N - 1];
  for (std::size_t i = N - 1; i-- > 0;) p = p * x + c[i];
  return p;
}

// asin s for 0 <= s <= 1/2 by its Taylor series (terms fall by 4 at least).
double ArcSineSmall(double s) {
  const double s2 = s * s;
  double term = s;
  CompensatedSum sum;
  // With s at most 1/2, each term shrinks by s^2 (2k+1)/(2k+2) <= 1/4, so 40 terms leave a
  // remainder far below double rounding.
  for (int k = 0; k < 40; ++k) {
    sum.Add(term / (2 * k + 1));
    term *= s2 * (2.0 * k + 1.0) / (2.0 * k + 2.0);
  }
  return sum.Value();
}

// The coefficients a(1) > ... > a(n/2) > 0 of the upper half's order statistics.
std::vector<double> Coefficients(std::size_t n) {
  // For odd n, the middle value gets no weight.
  const std::size_t half = n / 2;
  std::vector<double> m(half);
  if (n == 3) {
    m[0] = Sqrt(0.5);
    return m;
  }
  const auto count = static_cast<double>(n);
  CompensatedSum sumSquares;
  for (std::size_t i = 0; i < half; ++i) {
    // These scores are negative in the lower half; the sign is flipped when the weights are
    // formed, so every weight comes out positive.
    m[i] = NormalQuantile((static_cast<double>(i + 1) - 0.375) / (count + 0.25));
    sumSquares.Add(m[i] * m[i]);
  }
  const double summ2 = 2.0 * sumSquares.Value();
  const double ssumm2 = Sqrt(summ2);
  const double rsn = 1.0 / Sqrt(count);
  const double a1 = Polynomial(kC1, rsn) - m[0] / ssumm2;
  std::size_t first = 1;
  double fac = 0.0;
  // For n > 5, two leading weights get polynomial corrections. In both cases fac scales the
  // remaining scores so that twice the sum of the squared weights comes to 1.
  if (n > 5) {
    first = 2;
    const double a2 = -m[1] / ssumm2 + Polynomial(kC2, rsn);
    fac = Sqrt((summ2 - 2.0 * (m[0] * m[0]) - 2.0 * (m[1] * m[1])) /
               (1.0 - 2.0 * (a1 * a1) - 2.0 * (a2 * a2)));
    m[1] = a2;
  } else {
    fac = Sqrt((summ2 - 2.0 * (m[0] * m[0])) / (1.0 - 2.0 * (a1 * a1)));
  }
  m[0] = a1;
  for (std::size_t i = first; i < half; ++i) m[i] = -m[i] / fac;
  return m;
}

}  // namespace

ShapiroWilkResult ShapiroWilk(std::span<const double> sorted) {
  const std::size_t n = sorted.size();
  if (n < 3 || n > kShapiroWilkMaxSize) return {kNaN, kNaN};
  const double range = sorted[n - 1] - sorted[0];
  if (!(range > 0.0)) return {kNaN, kNaN};
  const std::vector<double> a = Coefficients(n);
  // W = (sum a_i (x(n+1-i) - x(i)))^2 / sum (x - mean)^2, the values scaled by the range.
  std::vector<double> x(n);
  // W is unchanged by shift and scale; scaling by the range keeps the numbers in [0, 1].
  for (std::size_t i = 0; i < n; ++i) x[i] = (sorted[i] - sorted[0]) / range;
  const double mean = Mean(x);
  const CentralMoments moments = MomentsAbout(x, mean);
  CompensatedSum numerator;
  for (std::size_t i = 0; i < a.size(); ++i) numerator.Add(a[i] * (x[n - 1 - i] - x[i]));
  const double b = numerator.Value();
  const double ssx = moments.m2 * static_cast<double>(n);
  double w = b * b / ssx;
  // Rounding can push W slightly above 1, and ln(1 - W) below needs 1 - W >= 0.
  if (w > 1.0) w = 1.0;
  const auto count = static_cast<double>(n);
  if (n == 3) {
    // Exact: 6/pi (asin sqrt W - pi/3), asin sqrt W = pi/2 - asin sqrt(1 - W).
    const double angle = 0.5 * kPi - ArcSineSmall(Sqrt(1.0 - w));
    double p = 6.0 / kPi * (angle - kPi / 3.0);
    if (p < 0.0) p = 0.0;
    if (p > 1.0) p = 1.0;
    return {w, p};
  }
  const double w1 = 1.0 - w;
  double y = Log(w1);
  const double logN = Log(count);
  double mean2 = 0.0;
  double sd = 0.0;
  if (n <= 11) {
    const double gamma = Polynomial(kSmallGamma, count);
    // When ln(1 - W) reaches gamma, the transform below is undefined and a tiny p is returned
    // directly.
    if (y >= gamma) return {w, 1e-99};
    y = -Log(gamma - y);
    mean2 = Polynomial(kC3, count);
    sd = Exp(Polynomial(kC4, count));
  } else {
    mean2 = Polynomial(kC5, logN);
    sd = Exp(Polynomial(kC6, logN));
  }
  return {w, NormalUpperTail((y - mean2) / sd)};
}

}  // namespace sampling::fit
