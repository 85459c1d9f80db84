// The type stream's samples against the kept distribution, the lognormal part cut at
// the maximum, by the Kolmogorov-Smirnov test: its cdf here from the C library's erfc,
// apart from the engine's arithmetic; one fixed seed, and the test's own critical value
// for a level of 0.001.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sampling/type_stream/type_stream.h"

namespace sampling {
namespace {

double Phi(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

TEST(TypeStreamFitTest, SamplesFollowTheKeptDistribution) {
  const struct Row {
    const char* name;
    double mu, sigma, shift, maxDuration;
  } rows[] = {
      {"Knee", 4.1, 0.3, 25, 1000},        // hardly cut
      {"Colectomy", 4.9, -0.32, 40, 150},  // cut near its median; sigma's sign ignored
      {"Far tail", 6, 0.1, 0, 300},        // keeps about 0.15% of the lognormal
      {"Wide", 3, 2, 0, 1e6},              // cut far out, in a long tail
  };
  constexpr std::int32_t kSamples = 100000;
  // Smirnov's limit: P(sqrt(n) D > 1.9495) = 0.001.
  const double critical = 1.9495 / std::sqrt(static_cast<double>(kSamples));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TypeStreamRow row;
    ASSERT_EQ(PrepareTypeStreamRow(r.mu, r.sigma, r.shift, r.maxDuration, row),
              TypeRowVerdict::kSampleable);
    std::vector<double> x(kSamples);
    DrawTypeStreamSamples(row, 12345, 0, TypeKey(r.name, 0), 0, kSamples, x.data());
    std::sort(x.begin(), x.end());
    ASSERT_GT(x.front(), r.shift);
    ASSERT_LT(x.back(), r.maxDuration);
    const double s = std::fabs(r.sigma);
    const double c = std::min(r.maxDuration - r.shift, 2147483647.0);
    const double kept = Phi((std::log(c) - r.mu) / s);
    double d = 0;
    for (std::int32_t i = 0; i < kSamples; ++i) {
      const double f = Phi((std::log(x[i] - r.shift) - r.mu) / s) / kept;
      d = std::max({d, (i + 1.0) / kSamples - f, f - static_cast<double>(i) / kSamples});
    }
    EXPECT_LT(d, critical);
  }
}

}  // namespace
}  // namespace sampling
