#include "sampling/conversion/row_feasibility.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace sampling
