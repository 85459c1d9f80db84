/*
 * Finds where a row's draw step switches from keeping a key to redrawing it, as the last kept
 * float key in [-16, 16] and the next float above it; a negative sigma flips each key's sign
 * before the step sees it. EstimateKeepThreshold first tries a closed form from the log of the
 * duration limit and widens it by a margin. FindKeepThreshold tests the two estimated floats with
 * the real step, and FinishKeepThreshold keeps the estimate only when the lower is kept and the
 * upper redrawn. Anything else falls back to Bisect over the ordered float bit patterns, which
 * assumes low keys are kept and high ones redrawn.
 */
#include "sampling/block_draw/keep_threshold.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "sampling/draw/draw_by_tiers.h"
#include "sampling/numerics/double_kernels.h"

namespace sampling {
namespace {

constexpr float kKeyRange = 16.0f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The floats in order as integers: -0 and +0 both 0.
std::int64_t Ordinal(float f) {
  const auto bits = std::bit_cast<std::int32_t>(f);
  // Negative floats map to minus their magnitude bits, so adjacent floats differ by 1 and the
  // order matches the float order across zero.
  return bits >= 0 ? bits : -static_cast<std::int64_t>(bits & 0x7FFFFFFF);
}

float FromOrdinal(std::int64_t ordinal) {
  return ordinal >= 0 ? std::bit_cast<float>(static_cast<std::uint32_t>(ordinal))
                      : std::bit_cast<float>(static_cast<std::uint32_t>(-ordinal) | 0x80000000u);
}

class RowStep {
 public:
  RowStep(const DrawRow& row, float sign) : row_(row), sign_(sign) {}

  bool Keeps(float key) const {
    double value = 0.0;
    // Only the keep-or-redraw verdict is used; the drawn value is thrown away.
    return DrawStepByTiers(row_, sign_ * key, value) == DrawStep::kKeep;
  }

 private:
  DrawRow row_;
  float sign_;
};

// The last kept key of [-16, 16] and the next float, or the whole range kept or redrawn.
KeepThreshold Bisect(const RowStep& step, float sign) {
  // If even -16 is redrawn, nothing is kept; if 16 is kept, everything is; either way no search is
  // needed.
  if (!step.Keeps(-kKeyRange)) return {sign, -kInfinity, -kKeyRange};
  if (step.Keeps(kKeyRange)) return {sign, kKeyRange, kInfinity};
  std::int64_t kept = Ordinal(-kKeyRange);
  std::int64_t redrawn = Ordinal(kKeyRange);
  // The range spans about 2^31 ordinals, so this loop ends after about 32 calls to Keeps, with
  // kept and redrawn adjacent floats.
  while (redrawn - kept > 1) {
    const std::int64_t middle = kept + (redrawn - kept) / 2;
    (step.Keeps(FromOrdinal(middle)) ? kept : redrawn) = middle;
  }
  return {sign, FromOrdinal(kept), FromOrdinal(redrawn)};
}

// The float at or below x, and the one at or above, for x in [-16, 16].
float FloatAtOrBelow(double x) {
  const auto f = static_cast<float>(x);
  // The cast rounds to nearest, so a result above x is stepped one float down; FloatAtOrAbove
  // mirrors this upward.
  return f > x ? FromOrdinal(Ordinal(f) - 1) : f;
}

float FloatAtOrAbove(double x) {
  const auto f = static_cast<float>(x);
  return f < x ? FromOrdinal(Ordinal(f) + 1) : f;
}

}  // namespace

KeepThresholdEstimate EstimateKeepThreshold(const DrawRow& row) {
  const auto [mu, sigma, shift, maxDuration] = row;
  if (!std::isfinite(mu) || !std::isfinite(sigma) || !std::isfinite(shift) ||
      std::isnan(maxDuration)) {
    // A non-finite parameter gives a fixed answer at once, with infinite bounds and no step
    // evaluated.
    return {KeepThresholdEstimate::Kind::kFound, {1.0f, -kInfinity, kInfinity}};
  }
  const float sign = sigma < 0.0 ? -1.0f : 1.0f;
  const double magnitude = std::fabs(sigma);
  // x = exp(mu + sigma z) is kept about while below limit: the key there, with a margin
  // far wider than the estimate's error.
  const double limit = std::min(kLogNormalCap, maxDuration - shift);
  // These bounds keep the log and the division away from overflow and underflow; outside them the
  // code bisects.
  if (magnitude >= 0x1p-400 && magnitude <= 0x1p400 && std::fabs(mu) <= 0x1p400 && limit > 0.0 &&
      limit <= 0x1p1000) {
    const double logLimit = LogDouble(limit);
    // For example, mu 0, sigma 1 and a limit of e^2 give a key of 2.
    const double key = (logLimit - mu) / magnitude;
    // One term is relative to the key; the other covers errors in the log, mu and the limit's
    // subtraction, scaled up by 1/|sigma|.
    const double margin = 0x1p-30 * (1.0 + std::fabs(key)) +
                          0x1p-40 *
                              (std::fabs(logLimit) + std::fabs(mu) + 1.0 +
                               (std::fabs(maxDuration) + std::fabs(shift)) / limit) /
                              magnitude;
    const double low = key - margin;
    const double high = key + margin;
    // Only an estimate strictly inside the search range is checked; one at or past its ends is
    // bisected.
    if (low > -kKeyRange && high < kKeyRange) {
      return {KeepThresholdEstimate::Kind::kCheck,
              {sign, FloatAtOrBelow(low), FloatAtOrAbove(high)}};
    }
  }
  return {KeepThresholdEstimate::Kind::kBisect, {sign, 0.0f, 0.0f}};
}

KeepThreshold FinishKeepThreshold(const DrawRow& row, const KeepThresholdEstimate& estimate,
                                  bool keptUpToKept, bool redrawnFromKept) {
  if (estimate.kind == KeepThresholdEstimate::Kind::kFound) return estimate.bounds;
  if (estimate.kind == KeepThresholdEstimate::Kind::kCheck && keptUpToKept && !redrawnFromKept) {
    return estimate.bounds;
  }
  return Bisect(RowStep(row, estimate.bounds.sign), estimate.bounds.sign);
}

KeepThreshold FindKeepThreshold(const DrawRow& row) {
  const KeepThresholdEstimate estimate = EstimateKeepThreshold(row);
  if (estimate.kind != KeepThresholdEstimate::Kind::kCheck) {
    return FinishKeepThreshold(row, estimate, false, false);
  }
  const RowStep step(row, estimate.bounds.sign);
  const bool keptUpToKept = step.Keeps(estimate.bounds.keptUpTo);
  return FinishKeepThreshold(row, estimate, keptUpToKept,
                             keptUpToKept && step.Keeps(estimate.bounds.redrawnFrom));
}

}  // namespace sampling
