#include "sampling/rows/row_feasibility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "sampling/draw/draw_by_tiers.h"
#include "sampling/draw/draw_defined.h"
#include "sampling/draw/draw_fast.h"
#include "sampling/numerics/portable_normal_cdf.h"

namespace sampling {
namespace {

TEST(RowFeasibilityTest, KeepChance) {
  struct Case {
    double mu, sigma, shift, maxDuration;
    bool canSample;
  } cases[] = {
      {3.2, 0.5, 10, 1000, true},
      {0, 0, 9, 10, false},  // lands exactly on the maximum every time
      {0, 0, 9, 10.000001, true},
      {0, 0, 1000, 1000, false},  // shift at the maximum
      {0, 1, 1000, 1000, false},
      {0, 1, 2000, 1000, false},
      {22, 0, 0, 1e300, false},  // exp(22) is above the cap
      {21, 0, 0, 1e300, true},
      {3, 0.01, 0, 10, false},      // exp(3) = 20.1 is over 3000 sigmas above ln 10
      {7, 0.3, 0, 500, true},       // exp(7) = 1097: about 0.44% of draws are kept
      {7, 0.1, 0, 400, false},      // ln 400 is 10 sigmas below mu
      {12000, 1, 0, 1e300, false},  // every exponential overflows
      {-12000, 1, 5, 10, true},     // every part underflows to 0: d = 5
      {3, -0.5, 0, 100, true},      // a negative sigma scales like its magnitude
      {0, 1e-30, 0, 1, false},      // sigma vanishes in rounding: every draw is 1
      {0, 1e-30, 0, 1.0000001, true},
      {-10, 1, 0, 0.001, true},     // a bound below 1: ln 0.001 is 3.1 sigmas above mu
      {-1, 1, 0, 0.001, false},     // and here 5.9 sigmas below
      {-800, 10, 0, 1e-310, true},  // a subnormal bound: 8.6 sigmas above mu
      {-700, 1, 0, 1e-310, false},  // 13.8 sigmas below
      {5.2, 0.8, 45, 1000, true},   // far from the edge: 1.7 sigmas above
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.mu << " " << c.sigma << " " << c.shift << " " << c.maxDuration);
    EXPECT_EQ(CanSampleRow(c.mu, c.sigma, c.shift, c.maxDuration), c.canSample);
  }
}

TEST(RowFeasibilityTest, ChanceFollowsTheNormalDistribution) {
  // ln 100 - 3 = 1.605 sigmas of 1: Phi(1.605170) = 0.9457718.
  EXPECT_NEAR(KeepChance(3.0, 1.0, 0.0, 100.0), 0.9457718, 1e-6);
  EXPECT_NEAR(KeepChance(3.0, -1.0, 0.0, 100.0), 0.9457718, 1e-6);
}

// t = (ln min(cap, maxDuration - shift) - mu) / |sigma| against the deviate, by hand.
TEST(RowFeasibilityTest, KeepChanceAtLeastCdfOfTheDeviate) {
  struct Case {
    double mu, sigma, shift, maxDuration, deviate;
    bool atLeast;
  } cases[] = {
      {3, 1, 0, 100, 1.6, true},  // t = ln 100 - 3 = 1.6052
      {3, 1, 0, 100, 1.61, false},
      {3, -1, 0, 100, 1.6, true},
      {3, 1, 0, 100, -3, true},
      {-10, 0.5, 0, 1000, 30, true},  // t = (ln 1000 + 10) / 0.5 = 33.8155
      {-10, 0.5, 0, 1000, 33.8, true},
      {-10, 0.5, 0, 1000, 33.82, false},
      {3, 0, 0, 100, 5, true},       // every draw exp(3) = 20.1 is kept
      {5, 0, 0, 100, -5, false},     // every draw exp(5) = 148 is redrawn
      {0, 1, 200, 100, -50, false},  // no room below the maximum
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mu << " " << c.sigma << " " << c.shift << " "
                                      << c.maxDuration << " " << c.deviate);
    EXPECT_EQ(KeepChanceAtLeastCdfOf(c.mu, c.sigma, c.shift, c.maxDuration, c.deviate), c.atLeast);
  }
}

// The decision the defining way alone: the draws in Extended, the cdf always.
bool CanSampleRowDefined(double mu, double sigma, double shift, double maxDuration) {
  double value = 0.0;
  if (sigma == 0.0) {
    if (DrawStepDefined({mu, sigma, shift, maxDuration}, 0.0f, value) != DrawStep::kKeep) {
      return false;
    }
  } else if (KeepChance(mu, sigma, shift, maxDuration) < kMinimumKeepChance) {
    return false;
  }
  const float z = sigma > 0.0 ? kMinimumChanceDeviate : -kMinimumChanceDeviate;
  return DrawStepDefined({mu, sigma, shift, maxDuration}, z, value) == DrawStep::kKeep;
}

// Far from the threshold's deviate the cdf's side of kMinimumKeepChance is known at once.
TEST(RowFeasibilityTest, CdfFarFromTheThresholdIsOnItsSide) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> near(-0.2, 0.2);
  std::uniform_real_distribution<double> wide(-60.0, 60.0);
  for (int i = 0; i < 200000; ++i) {
    for (const double t : {-4.75 + near(rng), wide(rng)}) {
      if (t >= -4.7) {
        ASSERT_GE(PortableNormalCdf(t), kMinimumKeepChance) << t;
      } else if (t < -4.8) {
        ASSERT_LT(PortableNormalCdf(t), kMinimumKeepChance) << t;
      }
    }
  }
}

// Random rows around every boundary the decision has: a chance near the minimum, a
// sigma that vanishes, a shift near the maximum. The decision is the definition's on
// every row; how often the double forms fall back is printed.
TEST(RowFeasibilityTest, DecidesAsTheDefinitionOnRandomRows) {
  std::mt19937_64 rng(2026);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  constexpr int kRows = 1000000;
  int nearThreshold = 0;
  int stepsUndecided = 0;
  int sampleable = 0;
  for (int i = 0; i < kRows; ++i) {
    const double mu = -5.0 + 20.0 * unit(rng);
    const double kind = unit(rng);
    double sigma = 2.0 * unit(rng);
    if (kind < 0.05) {
      sigma = 0.0;
    } else if (kind < 0.15) {
      sigma = std::pow(10.0, -30.0 + 25.0 * unit(rng));
    } else if (kind < 0.25) {
      sigma = -sigma;
    } else if (kind < 0.35) {
      sigma = 2.0 + 48.0 * unit(rng);
    }
    const double shift = unit(rng) < 0.2 ? 0.0 : -100.0 + 600.0 * unit(rng);
    // The maximum where the chance is about that of a deviate of -7 to 1, most near
    // the threshold's -4.75.
    const double deviate =
        unit(rng) < 0.5 ? -4.75 + 0.1 * (unit(rng) - 0.5) : -7.0 + 8.0 * unit(rng);
    const double maxDuration = shift + std::exp(mu + std::fabs(sigma) * deviate);
    SCOPED_TRACE(::testing::Message()
                 << std::hexfloat << mu << " " << sigma << " " << shift << " " << maxDuration);
    const bool expected = CanSampleRowDefined(mu, sigma, shift, maxDuration);
    ASSERT_EQ(CanSampleRow(mu, sigma, shift, maxDuration), expected);
    sampleable += expected ? 1 : 0;
    const double chance = KeepChance(mu, sigma, shift, maxDuration);
    nearThreshold += chance >= 7.9e-7 && chance <= 1.31e-6 ? 1 : 0;
    double value = 0.0;
    const float z = sigma > 0.0 ? kMinimumChanceDeviate : -kMinimumChanceDeviate;
    stepsUndecided +=
        TryDrawStepFast({mu, sigma, shift, maxDuration}, z, value) == DrawStep::kUndecided ? 1 : 0;
  }
  std::printf(
      "%d rows, %d sampleable: the cdf near the threshold for %d, the draw step past "
      "the double forms for %d\n",
      kRows, sampleable, nearThreshold, stepsUndecided);
  EXPECT_GT(sampleable, kRows / 10);
  EXPECT_LT(sampleable, kRows * 9 / 10);
}

}  // namespace
}  // namespace sampling
