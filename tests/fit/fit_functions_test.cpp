// The fit's normal quantile, expected minimum and Shapiro-Wilk test against values
// known in closed form or published.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit_arithmetic.h"
#include "normal_functions.h"
#include "shapiro_wilk.h"

namespace sampling::fit {
namespace {

TEST(NormalQuantile, KnownQuantiles) {
  // Quantiles to 16 digits (Abramowitz and Stegun's table, extended by MPFR).
  struct Case {
    double p;
    double z;
  };
  const Case cases[] = {{0.5, 0.0},
                        {0.975, 1.959963984540054},
                        {0.025, -1.959963984540054},
                        {0.8413447460685429, 1.0},
                        {1e-10, -6.361340902404056},
                        {0.999, 3.090232306167814}};
  for (const Case& c : cases) EXPECT_NEAR(NormalQuantile(c.p), c.z, 1e-12) << c.p;
  EXPECT_EQ(NormalQuantile(0.0), -kInfinity);
  EXPECT_EQ(NormalQuantile(1.0), kInfinity);
}

TEST(ExpectedNormalMinimum, ClosedForms) {
  // E[Z(1:2)] = -1/sqrt(pi), E[Z(1:3)] = -3/(2 sqrt(pi)); n = 5 and 10 from Harter's
  // table of expected normal order statistics.
  constexpr double kInverseSqrtPi = 0.5641895835477563;
  EXPECT_NEAR(ExpectedNormalMinimum(2), -kInverseSqrtPi, 1e-13);
  EXPECT_NEAR(ExpectedNormalMinimum(3), -1.5 * kInverseSqrtPi, 1e-13);
  EXPECT_NEAR(ExpectedNormalMinimum(5), -1.16296, 1e-5);
  EXPECT_NEAR(ExpectedNormalMinimum(10), -1.53875, 1e-5);
  EXPECT_EQ(ExpectedNormalMinimum(1), 0.0);
}

TEST(ShapiroWilk, RoystonsWorkedExample) {
  // The weights of 11 men (Shapiro and Wilk 1965): W = 0.79, p about 0.007.
  const std::vector<double> sorted = {148, 154, 158, 160, 161, 162, 166, 170, 182, 195, 236};
  const ShapiroWilkResult result = ShapiroWilk(sorted);
  EXPECT_NEAR(result.w, 0.79, 0.005);
  EXPECT_GT(result.pValue, 0.003);
  EXPECT_LT(result.pValue, 0.012);
}

TEST(ShapiroWilk, ThreeValuesExact) {
  // Equally spaced values are as normal as three can be: W = 1, p = 1; two equal and
  // one apart give the smallest W, 3/4, and p = 0.
  EXPECT_NEAR(ShapiroWilk(std::vector<double>{1, 2, 3}).pValue, 1.0, 1e-12);
  EXPECT_NEAR(ShapiroWilk(std::vector<double>{1, 1, 2}).pValue, 0.0, 1e-6);
}

TEST(ShapiroWilk, UndefinedCases) {
  // Too few, all equal, more than the approximation covers.
  const std::vector<std::vector<double>> cases = {
      {1, 2}, std::vector<double>(5, 7.0), std::vector<double>(kShapiroWilkMaxSize + 1, 1.0)};
  for (const auto& values : cases) EXPECT_TRUE(std::isnan(ShapiroWilk(values).pValue));
}

}  // namespace
}  // namespace sampling::fit
