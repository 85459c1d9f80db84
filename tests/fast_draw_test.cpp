// The fast draw path against the x87 definition: same deviates, same durations, same
// advance of the random stream. bench/draw_check runs the long version of this.
#include "sampling/fast_draw.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "sampling/random_stream.h"

namespace sampling {
namespace {

TEST(FastDrawTest, DeviatesMatchTheExtendedPath) {
  RandomStream stream;
  for (int i = 0; i < 400000; ++i) {
    float u = 0.0f;
    float s = 0.0f;
    if (!stream.RandomPolarPair(u, s)) continue;
    float z = 0.0f;
    if (TryPolarDeviateFast(u, s, z)) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(z), std::bit_cast<std::uint32_t>(PolarDeviate(u, s)))
          << std::hexfloat << "u " << u << " s " << s;
    }
  }
}

// u = v = 0 gives s = 0, where the deviate is not a number: never decided fast.
TEST(FastDrawTest, LeavesZeroRadiusToTheExtendedPath) {
  float z = 1.0f;
  EXPECT_FALSE(TryPolarDeviateFast(0.0f, 0.0f, z));
  EXPECT_EQ(z, 1.0f);
}

struct Row {
  double mu, sigma, shift, maxDuration;
};

TEST(FastDrawTest, DurationsMatchDrawForDraw) {
  const Row rows[] = {
      {4.1, 0.5, 20.0, 1000.0},         // a typical row
      {5.2, 0.8, 45.0, 200.0},          // tight maximum: many redraws
      {21.4, 0.3, 0.0, 1e300},          // lognormal parts near the cap of 2^31 - 1
      {-3.0, 3.5, -30.0, 1e300},        // wide sigma, negative durations
      {3.0, 0.0, 12.5, 1000.0},         // sigma 0
      {9.0, 1e-3, 3e12, 3.00000001e12}  // large shift, narrow sigma, tight maximum
  };
  RandomStream stream;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mu);
    for (int i = 0; i < 20000; ++i) {
      RandomStream exact = stream;
      const std::uint32_t before = stream.State();
      const double expected =
          RandomSurgeryDurationExact(exact, row.mu, row.sigma, row.shift, row.maxDuration);
      const double actual =
          stream.RandomSurgeryDuration(row.mu, row.sigma, row.shift, row.maxDuration);
      ASSERT_EQ(stream, exact) << "state " << before;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected))
          << std::hexfloat << expected << " state " << before;
    }
  }
}

}  // namespace
}  // namespace sampling
