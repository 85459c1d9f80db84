// The fast draw path against the definition: same deviates, same durations, same
// advance of the random stream. bench/draw_check runs the long version of this.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "oracles/one_at_a_time_draw.h"
#include "sampling/draw/draw_by_tiers.h"
#include "sampling/draw/draw_fast.h"
#include "sampling/draw/draw_precise.h"
#include "sampling/draw/random_stream.h"
#include "sampling/numerics/correctly_rounded.h"
#include "sampling/numerics/extended_float.h"

namespace sampling {
namespace {

TEST(FastDrawTest, DeviatesMatchTheExtendedPath) {
  RandomStream stream;
  for (int i = 0; i < 400000; ++i) {
    float u = 0.0f;
    float s = 0.0f;
    if (!RandomPolarPair(stream, u, s)) continue;
    float z = 0.0f;
    if (TryPolarDeviateFast(u, s, z)) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(z),
                std::bit_cast<std::uint32_t>(PolarDeviateDefined(u, s)))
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
          RandomSurgeryDurationDefined(exact, row.mu, row.sigma, row.shift, row.maxDuration);
      const double actual =
          RandomSurgeryDurationByTiers(stream, row.mu, row.sigma, row.shift, row.maxDuration);
      ASSERT_EQ(stream, exact) << "state " << before;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected))
          << std::hexfloat << expected << " state " << before;
    }
  }
}

// The steps the double-double path leaves undecided, which lie next to a rounding
// boundary of double, through the precise path: each one it decides as the definition
// does, and it decides nearly all (the first 100 of each row's stream, or as many as
// 200,000 deviates give).
TEST(FastDrawTest, PreciseStepsMatchTheDefinition) {
  const Row rows[] = {
      {4.1, 0.5, 20.0, 1000.0},
      {5.2, 0.8, 45.0, 300.0},           // the maximum inside the range of values
      {-3.0, 3.5, -30.0, 1e300},         // negative durations
      {9.0, 1e-3, 3e12, 3.00000001e12},  // shift far above the lognormal part
      {21.4, 0.3, 0.0, 1e300},           // next to the cap
      {0.0, 1.0, -1.0, 1e300},           // shift + x cancelling near zero
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mu);
    RandomStream stream;
    int undecided = 0;
    int decided = 0;
    for (int i = 0; i < 200000 && undecided < 100; ++i) {
      const float z = RandomNormalByTiers(stream);
      double value = 0.0;
      if (TryDrawStepFast({row.mu, row.sigma, row.shift, row.maxDuration}, z, value) !=
          DrawStep::kUndecided) {
        continue;
      }
      ++undecided;
      double exact = 0.0;
      const DrawStep expected =
          DrawStepDefined({row.mu, row.sigma, row.shift, row.maxDuration}, z, exact);
      const DrawStep step =
          TryDrawStepPrecise({row.mu, row.sigma, row.shift, row.maxDuration}, z, value);
      if (step == DrawStep::kUndecided) continue;
      ++decided;
      ASSERT_EQ(step, expected) << std::hexfloat << "z " << z;
      if (step == DrawStep::kKeep) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(exact))
            << std::hexfloat << "z " << z;
      }
    }
    EXPECT_GE(undecided, 20);
    EXPECT_GE(decided, undecided * 9 / 10);
  }
}

// TryExponentFast against the Extended operations it stands in for: high + low is a
// exactly. a - high is exact in Extended when it is as small as low (Sterbenz), so the
// comparison below shows equality, not only equal roundings.
void ExpectExponentExact(double mu, double sigma, float z, bool& decided) {
  double high = 0.0;
  double low = 0.0;
  decided = TryExponentFast(mu, sigma, z, high, low);
  if (!decided) return;
  const Extended a = AddExtended(ExtendedFromDouble(mu),
                                 MultiplyExtended(ExtendedFromDouble(sigma), ExtendedFromFloat(z)));
  EXPECT_TRUE(SameExtended(SubtractExtended(a, ExtendedFromDouble(high)), ExtendedFromDouble(low)))
      << std::hexfloat << "mu " << mu << " sigma " << sigma << " z " << z << ": " << high << " + "
      << low;
  EXPECT_LE(std::fabs(low), std::fabs(high) * 0x1p-53) << std::hexfloat << high << " " << low;
}

TEST(FastDrawTest, ExponentInDoublesIsExact) {
  struct Case {
    const char* what;
    double mu, sigma;
    float z;
    bool decided;
  };
  constexpr double kThirdsBelow = 0x1.5555555555555p+0;  // 4/3 - 2^-52/3
  const Case cases[] = {
      {"typical", 4.1, 0.5, 0.7f, true},
      {"negative", -5.0, 0.3, -2.1f, true},
      {"product tie, kept even", 0.0, 1.0 + 0x1p-41, 1.0f + 0x1p-23f, true},
      {"product tie, rounded up", 0.0, 1.0 + 0x1p-40 + 0x1p-41, 1.0f + 0x1p-23f, true},
      {"product tie, negative", 0.0, -(1.0 + 0x1p-40 + 0x1p-41), 1.0f + 0x1p-23f, true},
      // sigma z = 1 - 2^-54: its double is 1, its rest pulls into the binade below.
      {"product below a power of two", 0.0, kThirdsBelow, 0.75f, true},
      {"product below a power of two, plus 3", 3.0, kThirdsBelow, 0.75f, true},
      {"product below a power of two, plus 4096", 4096.0, kThirdsBelow, 0.75f, true},
      {"product below a power of two, minus 1", -1.0, kThirdsBelow, 0.75f, true},
      {"sum below a power of two", 2.0, 0x1p-60, -1.5f, true},
      {"sum tie, kept even", 1.0, 0x1p-64, 1.0f, true},
      {"sum tie, rounded up", 1.0, 0x1p-64, 3.0f, true},
      {"sum tie, negative", -1.0, 0x1p-64, -1.0f, true},
      {"sum rounds away the product", 4096.0, 0x1p-60, 1.0f + 0x1p-23f, true},
      {"cancellation to zero", -0.75, 1.0, 0.75f, true},
      {"sigma zero", 3.0, 0.0, 1.5f, true},
      {"sigma zero, mu -0", -0.0, 0.0, -1.5f, true},
      {"sigma -0, mu -0", -0.0, -0.0, 1.5f, true},
      {"z zero", 2.5, 0.4, 0.0f, true},
      {"large but in range", 0x1p390, 0x1p399, 0x1p-3f, true},
      // The low parts span more than a double: left to the Extended operations.
      {"product far below mu", 1.0, 0x1p-60 * (1.0 + 0x1p-52), 1.0f + 0x1p-12f + 0x1p-23f, false},
      {"sigma out of range", 1.0, 1e200, 1.0f, false},
      {"mu out of range", 1e200, 1.0, 1.0f, false},
      {"tiny mu", 1e-200, 1.0, 1.0f, false},
      {"mu not a number", std::nan(""), 1.0, 1.0f, false},
      {"z infinite", 1.0, 1.0, INFINITY, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool decided = false;
    ExpectExponentExact(c.mu, c.sigma, c.z, decided);
    EXPECT_EQ(decided, c.decided);
  }
  // Wide random operands, ties and near-ties among them from short significands.
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int> exponent(-70, 70);
  std::uniform_int_distribution<std::int64_t> mantissa(-(std::int64_t{1} << 53),
                                                       std::int64_t{1} << 53);
  std::uniform_int_distribution<std::int32_t> zMantissa(-(1 << 24), 1 << 24);
  std::uniform_int_distribution<int> bitsKept(1, 53);
  int decidedCount = 0;
  for (int i = 0; i < 200000; ++i) {
    const int kept = bitsKept(rng);
    const double mu = std::ldexp(static_cast<double>(mantissa(rng) >> (53 - kept)), exponent(rng));
    const double sigma = std::ldexp(static_cast<double>(mantissa(rng)), exponent(rng) - 53);
    const float z = std::ldexp(static_cast<float>(zMantissa(rng)), exponent(rng) / 4 - 24);
    bool decided = false;
    ExpectExponentExact(mu, sigma, z, decided);
    decidedCount += decided;
    if (HasFailure()) return;
  }
  EXPECT_GT(decidedCount, 100000);  // most of them exercise the double form
}

// LogOfFloat within its bound, 2^-51.3 relative, of the correctly rounded ln (itself
// within 2^-64): near 1, at the table's interval edges, at powers of two, for
// subnormals and for random floats.
TEST(FastDrawTest, LogOfFloatWithinItsBound) {
  std::vector<float> xs;
  // Both intervals beside 1 whole, and a little of their neighbours (exact floats).
  for (int i = 1; i <= 70000; ++i) xs.push_back(1.0f - 0x1p-24f * static_cast<float>(i));
  for (int i = 1; i <= 70000; ++i) xs.push_back(1.0f + 0x1p-23f * static_cast<float>(i));
  for (std::uint32_t edge = 0; edge <= 128; ++edge) {
    const std::uint32_t bits = 0x3F330000u + (edge << 16);
    for (std::uint32_t d = 0; d < 8; ++d) {
      xs.push_back(std::bit_cast<float>(bits + d));
      xs.push_back(std::bit_cast<float>(bits - 1 - d));
    }
  }
  for (int e = -149; e <= 127; ++e) xs.push_back(std::ldexp(1.0f, e));
  for (std::uint32_t m = 1; m < 5000; m += 7) xs.push_back(std::bit_cast<float>(m));
  std::mt19937 rng(3);
  for (int i = 0; i < 50000; ++i) {
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(rng() & 0x7F7FFFFFu));
    if (x > 0.0f) xs.push_back(x);
  }
  for (const float x : xs) {
    if (!(x > 0.0f) || x == 1.0f) continue;
    const Extended exact = LogCorrectlyRounded(ExtendedFromFloat(x));
    const double fast = LogOfFloat(x);
    // |fast - exact| <= (2^-51.3 + 2^-64) |exact| < 0x1.a8p-52 |exact|; the difference
    // is exact in Extended (Sterbenz), the product rounds by 2^-64 of itself.
    Extended gap = SubtractExtended(ExtendedFromDouble(fast), exact);
    gap.negative = false;
    Extended allowed = MultiplyExtended(exact, ExtendedFromDouble(0x1.a8p-52));
    allowed.negative = false;
    ASSERT_FALSE(LessExtended(allowed, gap)) << std::hexfloat << x << " " << fast;
  }
  EXPECT_EQ(LogOfFloat(1.0f), 0.0);
}

}  // namespace
}  // namespace sampling
