#include "sampling/statistics/kept_distribution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "normal_distribution.h"
#include "sampling/conversion/instance_conversion.h"
#include "sampling/draw/random_stream.h"
#include "test_files.h"

namespace sampling {
namespace {

struct ReferenceRow {
  const char* label;
  double mu, sigma, shift, maximum;
  bool sampleable;
  double chance, draws, median, mean, p5, p95;
};

constexpr ReferenceRow kReference[] = {
#include "kept_distribution_values.inc"
};

// The accuracy the header states: 1e-12 relative, 1e-9 for the chance when sigma is
// below 1e-3.
void ExpectClose(const char* what, double got, double want, double tolerance = 1e-12) {
  SCOPED_TRACE(what);
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << got;
  } else if (std::isinf(want) || want == 0.0) {
    EXPECT_EQ(got, want);
  } else {
    EXPECT_NEAR(got / want, 1.0, tolerance) << got << " for " << want;
  }
}

TEST(KeptDistributionTest, FiguresMatchHighPrecisionReference) {
  for (const ReferenceRow& row : kReference) {
    SCOPED_TRACE(row.label);
    const KeptDistribution kept(row.mu, row.sigma, row.shift, row.maximum);
    EXPECT_EQ(kept.Sampleable(), row.sampleable);
    const double chanceTolerance = std::fabs(row.sigma) < 1e-3 ? 1e-9 : 1e-12;
    ExpectClose("chance", kept.KeptShare(), row.chance, chanceTolerance);
    ExpectClose("draws per sample", kept.DrawsPerSample(), row.draws, chanceTolerance);
    // The quantiles and the mean on their lognormal part, the shift taken off again.
    ExpectClose("median", kept.Median() - row.shift, row.median - row.shift);
    ExpectClose("mean", kept.Mean() - row.shift, row.mean - row.shift);
    ExpectClose("p5", kept.Quantile(0.05) - row.shift, row.p5 - row.shift);
    ExpectClose("p95", kept.Quantile(0.95) - row.shift, row.p95 - row.shift);
  }
}

TEST(KeptDistributionTest, NormalQuantileInvertsTheCdfIntoTheTails) {
  for (const double p :
       {1e-300, 1e-100, 1e-20, 5e-10, 1e-6, 0.02, 0.3, 0.5, 0.7, 0.975, 1 - 1e-9, 1 - 1e-15}) {
    SCOPED_TRACE(p);
    const double x = NormalQuantile(p);
    // The smaller tail, which both sides give with their relative accuracy; an ulp of
    // x moves it by about x^2 ulps (P(Z < x) ~ phi(x) / |x| there).
    const double tail = p <= 0.5 ? NormalCdf(x) : NormalCdf(-x);
    const double want = p <= 0.5 ? p : 1 - p;
    EXPECT_NEAR(tail / want, 1.0, (4 + 3 * x * x) * 1.2e-16);
  }
  EXPECT_EQ(NormalQuantile(0.5), 0.0);
  EXPECT_EQ(NormalQuantile(0.0), -INFINITY);
  EXPECT_EQ(NormalQuantile(1.0), INFINITY);
  EXPECT_TRUE(std::isnan(NormalQuantile(-0.1)));
}

// The density integrates to 1 and gives the closed-form mean: a check of Density
// against the figures, by the trapezoid rule over the kept range in log space.
TEST(KeptDistributionTest, DensityIsConsistentWithChanceAndMean) {
  for (const ReferenceRow& row : kReference) {
    if (!row.sampleable || row.sigma == 0.0 || std::fabs(row.sigma) < 1e-3 ||
        std::fabs(row.sigma) > 5) {
      continue;
    }
    SCOPED_TRACE(row.label);
    const KeptDistribution kept(row.mu, row.sigma, row.shift, row.maximum);
    const double low = std::log(kept.Quantile(1e-9) - row.shift);
    const double high = std::log(kept.End() - row.shift);
    const int steps = 200000;
    double mass = 0.0;
    double first = 0.0;
    for (int i = 0; i <= steps; ++i) {
      // dx = x d(ln x); the last point lies on the end, where the density stops: it
      // takes the density just below.
      const double duration = i == steps ? std::nextafter(kept.End(), -INFINITY)
                                         : row.shift + std::exp(low + (high - low) * i / steps);
      const double x = duration - row.shift;
      const double weight = (i == 0 || i == steps) ? 0.5 : 1.0;
      const double f = kept.Density(duration);
      mass += weight * f * x;
      first += weight * f * x * x;
    }
    mass *= (high - low) / steps;
    first *= (high - low) / steps;
    EXPECT_NEAR(mass, 1.0, 1e-6);
    EXPECT_NEAR(first / (kept.Mean() - row.shift), 1.0, 1e-6);
  }
}

TEST(KeptDistributionTest, OutsideTheKeptRangeTheDensityIsZero) {
  const KeptDistribution kept(4.5, 0.3, 35, 120);
  EXPECT_EQ(kept.End(), 120.0);
  EXPECT_EQ(kept.Density(35.0), 0.0);
  EXPECT_EQ(kept.Density(120.0), 0.0);
  EXPECT_GT(kept.Density(119.9), 0.0);
  EXPECT_EQ(KeptDistribution(3, 0, 10, 1000).Density(30.0855369231876677), 0.0);
  EXPECT_TRUE(KeptDistribution(3, 0, 10, 1000).IsPointMass());
  EXPECT_TRUE(KeptDistribution(3, 1e-19, 10, 1000).IsPointMass());
  EXPECT_FALSE(KeptDistribution(3, 1e-9, 10, 1000).IsPointMass());
}

// The figures against what the product itself writes: 10^5 samples of a row from the
// program's stream, deterministic, within four standard errors.
TEST(KeptDistributionTest, FiguresAgreeWithTheSamplesWritten) {
  struct Case {
    const char* row;
    double mu, sigma, shift, maximum;
  };
  const Case cases[] = {
      {"ordinary\t3.2\t0.5\t10", 3.2, 0.5, 10, 1000},
      {"tight maximum\t4.5\t0.3\t35", 4.5, 0.3, 35, 120},
      {"negative shift\t3.5\t0.6\t-20", 3.5, 0.6, -20, 400},
      {"large sigma\t4\t1.5\t5", 4, 1.5, 5, 300},
  };
  constexpr int kSamples = 100000;
  RandomStream stream;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    testing::TempDir dir;
    testing::WriteFile(dir.path() / "a.txt", testing::InstanceText({c.row}));
    struct : ConversionObserver {
      void Message(const std::string&) override {}
    } quiet;
    ProcessInstanceFile(dir.path(), "a.txt", dir.path(),
                        RunSettings{.NumSamples = kSamples, .MaxDuration = c.maximum}, stream,
                        quiet);
    const auto lines = testing::SplitCrLfLines(testing::ReadFile(dir.path() / "Samples_a.txt"));
    ASSERT_EQ(lines.size(), 13u);
    std::vector<double> values;
    const std::string& line = lines[12];
    for (std::size_t start = 0; start <= line.size();) {
      std::size_t end = line.find('\t', start);
      if (end == std::string::npos) end = line.size();
      double value = 0.0;
      std::from_chars(line.data() + start, line.data() + end, value);
      values.push_back(value);
      start = end + 1;
    }
    ASSERT_EQ(values.size(), static_cast<std::size_t>(kSamples));

    const KeptDistribution kept(c.mu, c.sigma, c.shift, c.maximum);
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / kSamples;
    double squares = 0.0;
    for (const double v : values) squares += (v - mean) * (v - mean);
    const double standardError = std::sqrt(squares / (kSamples - 1) / kSamples);
    EXPECT_NEAR(mean, kept.Mean(), 4 * standardError);

    std::sort(values.begin(), values.end());
    for (const double q : {0.05, 0.5, 0.95}) {
      SCOPED_TRACE(q);
      const double want = kept.Quantile(q);
      const double got = values[static_cast<std::size_t>(q * kSamples)];
      // The spread of a sample quantile: sqrt(q (1 - q) / n) / density.
      const double spread = std::sqrt(q * (1 - q) / kSamples) / kept.Density(want);
      EXPECT_NEAR(got, want, 4 * spread);
    }
    EXPECT_LT(values.back(), kept.End());
  }
}

}  // namespace
}  // namespace sampling
