// The estimates: recovered from samples of known parameters, the local maximum of the
// profile likelihood as its definition computes it, and the rules that choose a fit.
#include "sampling/fit/duration_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "normal_functions.h"
#include "sampling/fit/fit_output.h"
#include "sampling/text/number_parsing.h"

namespace sampling {
namespace {

// shift + exp(mu + sigma z_i) at the normal quantiles z_i of (i - 1/2) / n: a sample
// as typical of its distribution as n values can be.
std::vector<double> QuantileSample(double mu, double sigma, double shift, int n) {
  std::vector<double> values;
  for (int i = n; i >= 1; --i) {  // descending: the fit sorts
    const double z = fit::NormalQuantile((i - 0.5) / n);
    values.push_back(shift + std::exp(mu + sigma * z));
  }
  return values;
}

// The lognormal log-likelihood at shift with mu and sigma at their optimum, from the
// density's definition in long double.
long double DefinitionLogLikelihood(const std::vector<double>& x, long double shift) {
  long double sum = 0;
  for (const double v : x) sum += std::log(static_cast<long double>(v) - shift);
  const auto n = static_cast<long double>(x.size());
  const long double mu = sum / n;
  long double squares = 0;
  for (const double v : x) {
    const long double d = std::log(static_cast<long double>(v) - shift) - mu;
    squares += d * d;
  }
  const long double sigma2 = squares / n;
  long double lp = 0;
  for (const double v : x) {
    const long double y = std::log(static_cast<long double>(v) - shift);
    lp += -y - 0.5L * std::log(2 * 3.14159265358979323846L * sigma2) -
          (y - mu) * (y - mu) / (2 * sigma2);
  }
  return lp;
}

TEST(FitDurations, RecoversTheShiftOfATypicalSample) {
  struct Case {
    double mu, sigma, shift;
    int n;
    double shiftTolerance;
  };
  const Case cases[] = {
      {3.5, 0.5, 20, 400, 1.5}, {4.0, 0.3, 60, 1000, 3.0}, {2.0, 1.0, 5, 200, 0.3}};
  for (const Case& c : cases) {
    std::vector<double> x = QuantileSample(c.mu, c.sigma, c.shift, c.n);
    const DurationFit fit = FitDurations(x, FitMethod::kAuto);
    ASSERT_TRUE(fit.fitted);
    EXPECT_EQ(fit.method, FitMethod::kLocalMl);
    EXPECT_NEAR(fit.shift, c.shift, c.shiftTolerance) << c.mu << " " << c.sigma;
    EXPECT_NEAR(fit.sigma, c.sigma, 0.05 * c.sigma);
    EXPECT_LT(fit.shift, x.front());
    ASSERT_TRUE(fit.hasShiftInterval);
    EXPECT_FALSE(fit.shiftLow.open);
    EXPECT_LT(fit.shiftLow.value, c.shift);
    EXPECT_GT(fit.shiftHigh.value, c.shift);
    EXPECT_GT(fit.shapiroWilkP, 0.5);  // the logs of a quantile sample are very normal
  }
}

TEST(FitDurations, TheEstimateIsTheProfileLikelihoodsLocalMaximum) {
  std::vector<double> x = QuantileSample(3.0, 0.6, 12.0, 300);
  const DurationFit fit = FitDurations(x, FitMethod::kLocalMl);
  ASSERT_EQ(fit.method, FitMethod::kLocalMl);
  const long double at = DefinitionLogLikelihood(x, fit.shift);
  const double range = x.back() - x.front();
  for (const double step : {1e-2, 1e-4}) {
    EXPECT_LE(DefinitionLogLikelihood(x, fit.shift - step * range), at + 1e-9L);
    EXPECT_LE(DefinitionLogLikelihood(x, fit.shift + step * (x.front() - fit.shift)), at + 1e-9L);
  }
  // The engine's profile likelihood is the definition's, within rounding.
  for (const double shift : {fit.shift, 0.0, x.front() - 1e-3}) {
    const long double want = DefinitionLogLikelihood(x, shift);
    EXPECT_NEAR(ProfileLogLikelihood(x, shift), static_cast<double>(want),
                1e-9 * std::fabs(static_cast<double>(want)));
  }
  // mu and sigma are the mean and standard deviation of ln(x - shift).
  double sum = 0;
  for (const double v : x) sum += std::log(v - fit.shift);
  EXPECT_NEAR(fit.mu, sum / static_cast<double>(x.size()), 1e-12);
}

TEST(FitDurations, RulesThatChooseTheFit) {
  struct Case {
    const char* what;
    std::vector<double> x;
    FitMethod method;
    bool fitted;
    FitMethod used;
    unsigned notes;  // that must be among the notes
  };
  std::vector<double> normalLike;
  for (int i = 1; i <= 60; ++i)
    normalLike.push_back(100.0 + 10.0 * fit::NormalQuantile((i - 0.5) / 60));
  std::vector<double> negative = normalLike;
  for (double& v : negative) v -= 100.0;
  const Case cases[] = {
      {"low skewness", normalLike, FitMethod::kAuto, true, FitMethod::kTwoParameter,
       kNoteLowSkewness},
      {"asked for", QuantileSample(3, 0.5, 20, 100), FitMethod::kTwoParameter, true,
       FitMethod::kTwoParameter, kNoteNone},
      {"no interior maximum", normalLike, FitMethod::kLocalMl, true, FitMethod::kTwoParameter,
       kNoteNoInteriorMaximum | kNoteFallback},
      {"two values", {10, 20}, FitMethod::kAuto, false, FitMethod::kTwoParameter, kNoteTooFew},
      {"not positive", negative, FitMethod::kAuto, false, FitMethod::kTwoParameter,
       kNoteNotPositive},
      {"all equal",
       {7, 7, 7, 7},
       FitMethod::kAuto,
       true,
       FitMethod::kTwoParameter,
       kNoteAllEqual | kNoteFewObservations},
      {"few", QuantileSample(3, 0.5, 20, 12), FitMethod::kAuto, true, FitMethod::kLocalMl,
       kNoteFewObservations},
      {"moments", QuantileSample(3, 0.5, 20, 500), FitMethod::kMoments, true, FitMethod::kMoments,
       kNoteNone},
      {"moments without solution", normalLike, FitMethod::kMoments, true, FitMethod::kTwoParameter,
       kNoteNoMomentSolution | kNoteFallback},
  };
  for (const Case& c : cases) {
    std::vector<double> x = c.x;
    const DurationFit fit = FitDurations(x, c.method);
    EXPECT_EQ(fit.fitted, c.fitted) << c.what;
    if (fit.fitted) {
      EXPECT_EQ(fit.method, c.used) << c.what;
      EXPECT_LT(fit.shift, x.front()) << c.what;
    }
    EXPECT_EQ(fit.notes & c.notes, c.notes) << c.what << ": " << FitNoteText(fit.notes);
  }
  std::vector<double> x = QuantileSample(3, 0.5, 20, 100);
  const DurationFit twoParameter = FitDurations(x, FitMethod::kTwoParameter);
  double sum = 0;
  for (const double v : x) sum += std::log(v);
  EXPECT_EQ(twoParameter.shift, 0.0);
  EXPECT_NEAR(twoParameter.mu, sum / static_cast<double>(x.size()), 1e-12);
  EXPECT_FALSE(twoParameter.hasShiftInterval);
}

TEST(FitDurations, MomentsRecoverATypicalSample) {
  std::vector<double> x = QuantileSample(3.5, 0.5, 20, 2000);
  const DurationFit fit = FitDurations(x, FitMethod::kMoments);
  ASSERT_EQ(fit.method, FitMethod::kMoments);
  EXPECT_NEAR(fit.shift, 20.0, 2.0);
  EXPECT_NEAR(fit.sigma, 0.5, 0.03);
  // Its first equation holds: mean = shift + exp(mu + sigma^2 / 2).
  EXPECT_NEAR(fit.shift + std::exp(fit.mu + 0.5 * fit.sigma * fit.sigma), fit.mean,
              1e-9 * fit.mean);
}

TEST(FitDurations, TheShiftStaysBelowTheSmallestObservation) {
  // A tight cluster far from zero: the search's low end must not round onto x(1).
  std::vector<double> x = QuantileSample(-8.0, 1.2, 1e6, 100);
  const double smallest = *std::min_element(x.begin(), x.end());
  const DurationFit fit = FitDurations(x, FitMethod::kLocalMl);
  ASSERT_TRUE(fit.fitted);
  EXPECT_LT(fit.shift, smallest);
  EXPECT_GT(fit.sigma, 0.0);
}

TEST(FitOutput, NumbersReadBackExactly) {
  for (const double value : {0.1, 1.0 / 3.0, 1e-300, 123456789.123, -42.5, 0x1.fffffffffffffp+1023,
                             5e-324, 27.407473400971366}) {
    double back = 0.0;
    ASSERT_TRUE(TryParseFloat(RoundTripText(value), '.', back)) << RoundTripText(value);
    EXPECT_EQ(back, value) << RoundTripText(value);
  }
  EXPECT_EQ(FigureText(0.000123456789), "0.000123457");
  EXPECT_EQ(FigureText(std::nan("")), "NA");
}

}  // namespace
}  // namespace sampling
