#pragma once

#include <span>
#include <vector>

namespace sampling::fit {

// The profile log-likelihood of ascending durations x(1) <= ... <= x(n) as a function of
// d = x(1) - shift > 0. With L_i = ln(1 + (x(i) - x(1)) / d), ln(x(i) - shift) is
// ln d + L_i: mu = ln d + mean L, sigma^2 = the variance of L (divisor n), and
//   lp = -n/2 ln sigma^2 - n ln d - sum L - n/2 (ln 2 pi + 1).
// Keeping ln d apart keeps sigma^2 exact in its leading digits however large d is.
class ProfileLikelihood {
 public:
  explicit ProfileLikelihood(std::span<const double> sorted);

  struct Point {
    double logLikelihood;
    double mu;
    double sigma;
  };
  Point At(double d);
  double LogLikelihoodAt(double d) { return At(d).logLikelihood; }
  // L_i of the last point evaluated, ascending.
  std::span<const double> Offsets() const { return logs_; }

 private:
  std::vector<double> gaps_;  // x(i) - x(1)
  std::vector<double> logs_;  // L_i of the last evaluation
};

// ln(1 + v) for v >= 0, accurate for small v too.
double LogOnePlus(double v);

}  // namespace sampling::fit
