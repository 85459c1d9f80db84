#include "sampling/draw/random_stream.h"

#include <gtest/gtest.h>

#include <cmath>

#include "oracles/one_at_a_time_draw.h"
#include "sampling/draw/draw_defined.h"
#include "sampling/draw/stream_jump.h"
#include "sampling/text/sample_format.h"

namespace sampling {
namespace {

// Known answers from 12345, derived by tests/reference/known_answers.py with exact
// rational and 60-digit decimal arithmetic, independently of this code:
//   states   12345 * 134775813 + 1 mod 2^32, and so on;
//   uniforms state / 2^32;
//   normals  the polar method with its float roundings;
//   written  10 + exp(3.2 + 0.5 z) to the nearest double, 10 decimals.
class RandomStreamTest : public ::testing::Test {
 protected:
  RandomStream stream;  // from 12345, as at program start
};

TEST_F(RandomStreamTest, FirstStatesAndUniforms) {
  const std::uint32_t states[] = {1655067934u, 1242767767u, 342459380u};
  for (std::uint32_t expected : states) {
    const double u = stream.RandomUniform();
    EXPECT_EQ(stream.State(), expected);
    EXPECT_EQ(u, static_cast<double>(expected) / 4294967296.0);
  }
}

TEST_F(RandomStreamTest, UniformNeverReachesOne) {
  // 0xD94FA8CD is the inverse of 134775813 modulo 2^32: the next state is 2^32 - 1.
  stream = RandomStream(0xFFFFFFFEu * 0xD94FA8CDu);
  const double u = stream.RandomUniform();
  EXPECT_EQ(stream.State(), 0xFFFFFFFFu);
  EXPECT_LT(u, 1.0);
  EXPECT_EQ(u, 4294967295.0 / 4294967296.0);
}

TEST_F(RandomStreamTest, FirstNormalDeviates) {
  const float expected[] = {-0.8195245862007141f, -0.8074645400047302f, 1.2104241847991943f};
  for (float z : expected) EXPECT_EQ(RandomNormalByTiers(stream), z);
}

TEST_F(RandomStreamTest, FirstDurationsAsWritten) {
  const char* expected[] = {"26.2848903725", "26.3833853025", "54.9347794276", "33.1739138495",
                            "27.5225537189"};
  for (const char* text : expected) {
    EXPECT_EQ(FormatSample(RandomSurgeryDurationByTiers(stream, 3.2, 0.5, 10, 1000)), text);
  }
}

TEST_F(RandomStreamTest, ZeroSigmaGivesShiftPlusExpMu) {
  // mu arrives as the double 3.2: exp of it correctly rounded to 64 bits, plus 10,
  // rounded to 64 bits and then to double (MPFR at 64 bits: 34.53253019710935).
  const double expected = 0x1.14429f3125bcap+5;
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(RandomSurgeryDurationByTiers(stream, 3.2, 0.0, 10.0, 1000.0), expected);
}

TEST_F(RandomStreamTest, NegativeShiftIsNotClamped) {
  EXPECT_EQ(RandomSurgeryDurationByTiers(stream, 0.0, 0.0, -5.0, 1000.0), -4.0);
}

TEST_F(RandomStreamTest, PartsAtOrAboveTheCapAreDrawnAgain) {
  // exp(21.4) is about 1.97e9: a good share of draws lands above the cap.
  for (int i = 0; i < 2000; ++i) {
    ASSERT_LT(RandomSurgeryDurationByTiers(stream, 21.4, 0.5, 0.0, 1e300), kLogNormalCap);
  }
}

TEST_F(RandomStreamTest, OverflowingExponentialIsDrawnAgain) {
  // With sigma 1e5 almost half the exponents pass the extended range (about 11356).
  for (int i = 0; i < 2000; ++i) {
    const double d = RandomSurgeryDurationByTiers(stream, 0.0, 1e5, 1.0, 1e300);
    ASSERT_TRUE(std::isfinite(d));
    ASSERT_LT(d, 1.0 + kLogNormalCap);
  }
}

TEST_F(RandomStreamTest, EveryDrawStaysBelowTheMaximum) {
  for (int i = 0; i < 5000; ++i)
    ASSERT_LT(RandomSurgeryDurationByTiers(stream, 4.0, 0.6, 20.0, 90.0), 90.0);
}

}  // namespace
}  // namespace sampling

namespace sampling {
namespace {

// The jump is n steps of the definition, one at a time; the distance is its inverse.
TEST(StreamJumpTest, JumpsAsManyStepsAndMeasuresThem) {
  for (const std::uint32_t start : {12345u, 0u, 0xFFFFFFFFu, 64u}) {
    for (const std::uint64_t n : {0ull, 1ull, 2ull, 3ull, 1000ull, 238560ull, (1ull << 20) + 7}) {
      SCOPED_TRACE(std::to_string(start) + " + " + std::to_string(n));
      RandomStream stepped(start);
      for (std::uint64_t i = 0; i < n; ++i) stepped.RandomUniform();
      EXPECT_EQ(JumpAhead(RandomStream(start), n).State(), stepped.State());
      EXPECT_EQ(StepsBetween(start, stepped.State()), n);
    }
  }
  // A whole period comes back; one step short of it is the longest distance.
  EXPECT_EQ(JumpAhead(RandomStream(7), 1ull << 32).State(), 7u);
  EXPECT_EQ(StepsBetween(JumpAhead(RandomStream(7), 1).State(), 7), 0xFFFFFFFFu);
  EXPECT_EQ(StepsBetween(7, JumpAhead(RandomStream(7), (1ull << 32) - 1).State()), 0xFFFFFFFFu);
}

// Seed 64 lies on seed 32's cycle 238,560 uniforms on: the streams are one.
TEST(StreamJumpTest, EverySeedIsAPointOnOneCycle) { EXPECT_EQ(StepsBetween(32, 64), 238560u); }

}  // namespace
}  // namespace sampling
