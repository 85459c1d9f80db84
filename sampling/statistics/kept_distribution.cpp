#include "sampling/statistics/kept_distribution.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "normal_distribution.h"
#include "sampling/draw/draw_defined.h"
#include "sampling/draw/random_stream.h"
#include "sampling/rows/row_feasibility.h"

namespace sampling {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Below this sigma, sigma * z moves mu + sigma * z by less than half an ulp of any
// double for every deviate a draw can give (|z| < 40), so every draw is exp(mu).
constexpr double kPointMassSigma = 1e-18;

}  // namespace

KeptDistribution::KeptDistribution(double mu, double sigma, double shift, double maxDuration)
    : mu_(mu),
      sigma_(std::fabs(sigma)),
      shift_(shift),
      bound_(std::min(static_cast<double>(kLogNormalCap), maxDuration - shift)),
      t_(kNaN),
      chance_(0.0),
      pointMass_(std::fabs(sigma) < kPointMassSigma),
      sampleable_(CanSampleRow(mu, sigma, shift, maxDuration)) {
  if (pointMass_) {
    // Every draw is the same value: kept always or never, as the conversion decides.
    chance_ = sampleable_ ? 1.0 : 0.0;
  } else if (bound_ > 0.0) {
    t_ = (std::log(bound_) - mu_) / sigma_;
    chance_ = NormalCdf(t_);
  }
}

double KeptDistribution::Quantile(double q) const {
  if (!sampleable_ || !(q > 0.0 && q < 1.0)) return kNaN;
  if (pointMass_) return shift_ + std::exp(mu_);
  return shift_ + std::exp(mu_ + sigma_ * NormalQuantile(q * chance_));
}

double KeptDistribution::Mean() const {
  if (!sampleable_) return kNaN;
  if (pointMass_) return shift_ + std::exp(mu_);
  // E[X | X < bound] = exp(mu + sigma^2 / 2) P(Z < t - sigma) / P(Z < t). Far below
  // the bound's deviate the two chances underflow; rewritten with the Mills ratio
  // m(x) = P(Z < x) / phi(x) the same mean is bound * m(t - sigma) / m(t).
  const double below = t_ - sigma_;
  double meanX = 0.0;
  if (below >= -1.0) {
    // Here mu + sigma^2 / 2 <= ln bound + 1/2: no overflow.
    meanX = std::exp(mu_ + 0.5 * sigma_ * sigma_) * NormalCdf(below) / chance_;
  } else {
    meanX = bound_ * std::exp(LogMillsRatio(below) - LogMillsRatio(t_));
  }
  return shift_ + meanX;
}

double KeptDistribution::Density(double minutes) const {
  if (!sampleable_ || pointMass_) return 0.0;
  const double x = minutes - shift_;
  if (!(x > 0.0 && x < bound_)) return 0.0;
  const double z = (std::log(x) - mu_) / sigma_;
  return std::exp(-0.5 * z * z) / (std::sqrt(2.0 * std::numbers::pi) * sigma_ * x * chance_);
}

}  // namespace sampling
