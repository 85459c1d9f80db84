// A row's keep bounds against the defining draw step: every deviate the bounds decide
// is decided as the definition decides it, on rows whose outcome turns at awkward
// places, and a conversion's samples from the bounds are the one-at-a-time draws.
#include "sampling/block_draw/keep_threshold.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "oracles/one_at_a_time_draw.h"
#include "sampling/block_draw/block_draw.h"
#include "sampling/draw/draw_defined.h"
#include "sampling/draw/random_stream.h"

namespace sampling {
namespace {

using Row = DrawRow;

// The maximum just above the definition's sum at deviate z, so that the outcome turns
// between z and the next float up (down for a negative sigma).
double MaximumJustAbove(double mu, double sigma, double shift, float z) {
  double value = 0.0;
  EXPECT_EQ(DrawStepDefined({mu, sigma, shift, std::numeric_limits<double>::infinity()}, z, value),
            DrawStep::kKeep);
  return std::nextafter(value, std::numeric_limits<double>::infinity());
}

std::vector<Row> EdgeRows() {
  return {
      {3.2, 0.5, 10.0, 200.0},
      {3.2, -0.5, 10.0, 200.0},
      {3.2, 0.5, 10.0, MaximumJustAbove(3.2, 0.5, 10.0, 1.25f)},
      {3.2, -0.5, 10.0, MaximumJustAbove(3.2, -0.5, 10.0, 1.25f)},
      {2.0, 0.3, -1.0, MaximumJustAbove(2.0, 0.3, -1.0, -0.7f)},
      // The cap of 2^31 - 1 decides: exp(21.3 + 0.2 z) reaches it near z = 0.94.
      {21.3, 0.2, 0.0, 1e300},
      {21.48, 1e-3, 0.0, 1e300},
      {21.3, -0.2, 5.0, 1e300},
      // Sigma tiny, zero, or so small that it vanishes next to mu.
      {3.0, 1e-12, 0.0, MaximumJustAbove(3.0, 1e-12, 0.0, 2.5f)},
      {3.0, 1e-300, 0.0, 100.0},
      {3.0, -1e-300, 0.0, 10.0},
      {3.0, 0.0, 0.0, 100.0},
      {3.0, 0.0, 0.0, 10.0},
      // The shift cancels most of x: the sum's rounding decides.
      {13.815510557964274, 1e-3, -1e6, 1.0},
      {13.815510557964274, -1e-3, -1e6, MaximumJustAbove(13.8155, -1e-3, -1e6, 0.3f)},
      // Numbers far out of the usual range.
      {-700.0, 1e3, 0.0, 1e-300},
      {0.0, 1e300, 0.0, 5.0},
      {1e300, 1.0, 0.0, 5.0},
      {0.0, 1.0, std::numeric_limits<double>::infinity(), 5.0},
      {0.0, 1.0, 0.0, std::numeric_limits<double>::quiet_NaN()},
  };
}

// The deviates to try: a grid over every deviate's range and the floats around the
// bounds.
std::vector<float> Deviates(const KeepThreshold& threshold) {
  std::vector<float> z;
  for (int i = -1000; i <= 1000; ++i) z.push_back(static_cast<float>(i) / 100.0f);
  for (float bound : {threshold.keptUpTo, threshold.redrawnFrom}) {
    if (!std::isfinite(bound)) continue;
    float up = bound * threshold.sign;
    float down = up;
    for (int i = 0; i < 40; ++i) {
      z.push_back(up);
      z.push_back(down);
      up = std::nextafter(up, 100.0f);
      down = std::nextafter(down, -100.0f);
    }
  }
  return z;
}

// Bounds in order, and every deviate they decide decided as the definition does.
void ExpectDecidesAsTheDefinition(const Row& row, const KeepThreshold& threshold) {
  EXPECT_LT(threshold.keptUpTo, threshold.redrawnFrom);
  for (float z : Deviates(threshold)) {
    double value = 0.0;
    const DrawStep defined = DrawStepDefined(row, z, value);
    const KeepByThreshold decided = DecideByThreshold(threshold, z);
    if (decided != KeepByThreshold::kAsk) {
      EXPECT_EQ(defined, decided == KeepByThreshold::kKeep ? DrawStep::kKeep : DrawStep::kRedraw)
          << z;
    }
  }
}

TEST(KeepThresholdTest, DecidesAsTheDefinition) {
  for (const Row& row : EdgeRows()) {
    SCOPED_TRACE(::testing::Message()
                 << row.mu << " " << row.sigma << " " << row.shift << " " << row.maxDuration);
    ExpectDecidesAsTheDefinition(row, FindKeepThreshold(row));
  }
}

// The two-step form with the defining step's verdicts, and with verdicts that fail the
// check (bisection then), gives bounds that decide as the definition does.
TEST(KeepThresholdTest, TwoStepsDecideAsTheDefinition) {
  for (const Row& row : EdgeRows()) {
    SCOPED_TRACE(::testing::Message()
                 << row.mu << " " << row.sigma << " " << row.shift << " " << row.maxDuration);
    const KeepThresholdEstimate estimate = EstimateKeepThreshold(row);
    const auto keeps = [&](float key) {
      double value = 0.0;
      return DrawStepDefined(row, estimate.bounds.sign * key, value) == DrawStep::kKeep;
    };
    const bool keptUpToKept = keeps(estimate.bounds.keptUpTo);
    const bool redrawnFromKept = keeps(estimate.bounds.redrawnFrom);
    for (const auto& [kept, redrawn] : {std::pair{keptUpToKept, redrawnFromKept},
                                        std::pair{false, false}, std::pair{true, true}}) {
      ExpectDecidesAsTheDefinition(row, FinishKeepThreshold(row, estimate, kept, redrawn));
    }
  }
}

// sigma = 1e300 is past the estimate's range: bisection finds the turn to the float.
// x = exp(1e300 z) < 5 holds for z = 0 (x = 1) and fails for the least positive float
// (the exponent is about 1.4e255).
TEST(KeepThresholdTest, BisectionFindsTheTurnToTheFloat) {
  const KeepThreshold threshold = FindKeepThreshold({0.0, 1e300, 0.0, 5.0});
  EXPECT_EQ(threshold.keptUpTo, 0.0f);
  EXPECT_EQ(threshold.redrawnFrom, std::numeric_limits<float>::denorm_min());
}

// Non-finite numbers leave every deviate to the draw step.
TEST(KeepThresholdTest, NonFiniteRowsAskForEveryDeviate) {
  const KeepThreshold threshold =
      FindKeepThreshold({0.0, 1.0, std::numeric_limits<double>::infinity(), 5.0});
  for (float z : {-9.0f, 0.0f, 9.0f}) {
    EXPECT_EQ(DecideByThreshold(threshold, z), KeepByThreshold::kAsk);
  }
  EXPECT_EQ(DecideByThreshold(FindKeepThreshold({1.0, 1.0, 0.0, 100.0}),
                              std::numeric_limits<float>::quiet_NaN()),
            KeepByThreshold::kAsk);
}

}  // namespace
}  // namespace sampling
