/*
 * Evaluates the shifted-lognormal profile log-likelihood from the header. The constructor keeps
 * each value's gap above the smallest. At turns the gaps into L_i for one d, keeps them in logs_
 * for Offsets, and reuses that buffer on each call.
 */
#include "profile_likelihood.h"

#include "fit_arithmetic.h"
#include "sampling/fit/duration_fit.h"

namespace sampling::fit {
namespace {

constexpr double kLogTwoPiPlusOne = 2.8378770664093453;  // ln(2 pi) + 1, rounded

}  // namespace

double LogOnePlus(double v) {
  const double w = 1.0 + v;
  // When 1 + v rounds to 1, v itself is ln(1 + v) to working precision.
  if (w == 1.0) return v;
  // Goldberg's correction: ln(w) scaled by the rounding that 1 + v made.
  return Log(w) * (v / (w - 1.0));
}

ProfileLikelihood::ProfileLikelihood(std::span<const double> sorted)
    : gaps_(sorted.size()), logs_(sorted.size()) {
  for (std::size_t i = 0; i < sorted.size(); ++i) gaps_[i] = sorted[i] - sorted[0];
}

ProfileLikelihood::Point ProfileLikelihood::At(double d) {
  CompensatedSum sum;
  for (std::size_t i = 0; i < gaps_.size(); ++i) {
    logs_[i] = LogOnePlus(gaps_[i] / d);
    sum.Add(logs_[i]);
  }
  const auto n = static_cast<double>(gaps_.size());
  const double sumLogs = sum.Value();
  const double mean = sumLogs / n;
  const double variance = MomentsAbout(logs_, mean).m2;
  const double logD = Log(d);
  const double lp = -0.5 * n * Log(variance) - n * logD - sumLogs - 0.5 * n * kLogTwoPiPlusOne;
  return {lp, logD + mean, Sqrt(variance)};
}

}  // namespace sampling::fit

namespace sampling {

double ProfileLogLikelihood(std::span<const double> sorted, double shift) {
  // The shift must lie below the smallest value so that d > 0; an empty span or a NaN shift also
  // gives NaN.
  if (sorted.empty() || !(shift < sorted[0])) return fit::kNaN;
  fit::ProfileLikelihood profile(sorted);
  return profile.LogLikelihoodAt(sorted[0] - shift);
}

}  // namespace sampling
