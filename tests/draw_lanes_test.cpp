// The block draw and its stages on every vector target this machine has, each against
// the same stage one element at a time and against the definition: the same pairs and
// states, the same deviates, every step a lane decides decided as DrawStepDefined decides
// it, and whole blocks with the same values and stream state as one at a time.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "draw_fast_lanes.h"
#include "draw_fast_one_by_one.h"
#include "oracles/one_at_a_time_draw.h"
#include "sampling/block_draw/block_draw.h"
#include "sampling/draw/draw_defined.h"
#include "sampling/draw/random_stream.h"
#include "sampling/vectors/lane_targets.h"

namespace sampling {
namespace {

// Runs the test body once per target, and goes back to the best one after.
class DrawLanesTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { UseLaneTarget(GetParam()); }
  void TearDown() override { UseLaneTarget(""); }
};

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }
std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// The state whose next uniform leaves the stream at `next`: the multiplier is odd, so
// it has an inverse modulo 2^32 (Newton's iteration doubles the correct bits).
std::uint32_t StateBefore(std::uint32_t next) {
  std::uint32_t inverse = RandomStream::kMultiplier;
  for (int i = 0; i < 5; ++i) inverse *= 2u - RandomStream::kMultiplier * inverse;
  return (next - RandomStream::kIncrement) * inverse;
}

TEST_P(DrawLanesTest, PolarPairsAsOneAtATime) {
  EXPECT_EQ(CurrentLaneTarget(), GetParam());
  std::vector<std::uint32_t> starts = {
      RandomStream::kStartState,
      StateBefore(0u),           // u = -1
      StateBefore(0xFFFFFFFFu),  // u just below 1, rounds to 1 in float
      StateBefore(0x80000000u),  // u = 0
      StateBefore(0x80000001u),  // the smallest u above 0
      StateBefore(0x7FFFFF80u),  // u a tiny negative float
      // The second uniform of the pair at its ends and middle: m = -2^31, 2^31 - 1, 0.
      StateBefore(StateBefore(0u)),
      StateBefore(StateBefore(0xFFFFFFFFu)),
      StateBefore(StateBefore(0x80000000u)),
  };
  std::uint32_t sweep = 1;
  for (int i = 0; i < 2000; ++i) starts.push_back(sweep = sweep * 2654435761u + 97u);
  std::vector<float> u(kDrawBlock + kLaneSlack), s(u.size()), uOne(u.size()), sOne(u.size());
  std::vector<std::uint32_t> after(u.size()), afterOne(u.size());
  for (const std::uint32_t start : starts) {
    for (const std::int32_t count : {1, 7, kDrawBlock}) {
      const std::int32_t written =
          AcceptedPolarPairs(start, count, u.data(), s.data(), after.data());
      ASSERT_GE(written, count);
      ASSERT_LE(written, count + kLaneSlack);
      AcceptedPolarPairsOneByOne(start, written, uOne.data(), sOne.data(), afterOne.data());
      for (std::int32_t k = 0; k < written; ++k) {
        ASSERT_EQ(Bits(u[k]), Bits(uOne[k])) << "start " << start << " pair " << k;
        ASSERT_EQ(Bits(s[k]), Bits(sOne[k])) << "start " << start << " pair " << k;
        ASSERT_EQ(after[k], afterOne[k]) << "start " << start << " pair " << k;
      }
    }
  }
}

TEST_P(DrawLanesTest, DeviatesAsOneAtATime) {
  const std::int32_t n = kDrawBlock;
  std::vector<float> u(n + kLaneSlack), s(u.size()), z(n);
  std::vector<std::uint32_t> after(u.size());
  std::uint32_t state = RandomStream::kStartState;
  for (int round = 0; round < 400; ++round) {
    AcceptedPolarPairs(state, n, u.data(), s.data(), after.data());
    state = after[n - 1];
    // Shapes the stream rarely makes: s = 0, the smallest s, s just below 1.
    if (round == 0) {
      s[0] = 0.0f;
      s[1] = 0x1p-62f;
      s[2] = std::nextafter(1.0f, 0.0f);
      u[3] = 0.0f;
    }
    const bool undecided = TryPolarDeviatesFast(u.data(), s.data(), z.data(), n);
    bool anyNaN = false;
    for (std::int32_t k = 0; k < n; ++k) {
      ASSERT_EQ(Bits(z[k]), Bits(TryPolarDeviateFastOne(u[k], s[k])))
          << "round " << round << " " << k;
      if (std::isnan(z[k])) {
        anyNaN = true;
      } else {
        ASSERT_EQ(Bits(z[k]), Bits(PolarDeviateDefined(u[k], s[k])));
      }
    }
    ASSERT_EQ(undecided, anyNaN);
  }
}

struct Row {
  const char* what;
  double mu, sigma, shift, maxDuration;
};

const Row kRows[] = {
    {"typical", 4.1, 0.5, 20.0, 1000.0},
    {"tight maximum, many redraws", 5.2, 0.8, 45.0, 200.0},
    {"near the cap", 21.4, 0.3, 0.0, 1e300},
    {"wide sigma, negative durations", -3.0, 3.5, -30.0, 1e300},
    {"sigma 0: not in lanes", 3.0, 0.0, 12.5, 1000.0},
    {"large shift, narrow sigma", 9.0, 1e-3, 3e12, 3.00000001e12},
    {"most draws redrawn", 4.0, 1.0, 0.0, 8.0},
    {"mu 0", 0.0, 1.0, 0.0, 50.0},
    {"exponent cancels to tiny values", 1e-30, 1.0, 0.0, 1e300},
    {"exponents past the fast exp's range", 300.0, 100.0, 0.0, 1e300},
};

TEST_P(DrawLanesTest, EveryDecidedStepAsTheDefinition) {
  const std::int32_t n = 203;  // not a multiple of any lane count: the tail too
  std::vector<float> z(n);
  std::vector<double> candidate(n);
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    RandomStream stream;
    for (int round = 0; round < 40; ++round) {
      for (float& deviate : z) deviate = RandomNormalByTiers(stream);
      if (round == 0) {
        z[0] = 0.0f;
        z[1] = -0.0f;
        z[2] = std::nextafter(0.0f, 1.0f);
        // mu + sigma z = 0 exactly for "mu 0"-like rows, and far past the range.
        z[3] = row.sigma != 0.0 ? static_cast<float>(-row.mu / row.sigma) : 1.0f;
        z[4] = 1e30f;
      }
      std::vector<std::int32_t> undecided(n);
      undecided.resize(static_cast<std::size_t>(
          TryDrawStepsFast({row.mu, row.sigma, row.shift, row.maxDuration}, z.data(),
                           candidate.data(), n, undecided.data())));
      std::vector<std::int32_t> nan;
      for (std::int32_t k = 0; k < n; ++k) {
        if (std::isnan(candidate[k])) {
          nan.push_back(k);
          continue;
        }
        double value = 0.0;
        const DrawStep step =
            DrawStepDefined({row.mu, row.sigma, row.shift, row.maxDuration}, z[k], value);
        if (step == DrawStep::kKeep) {
          ASSERT_EQ(Bits(candidate[k]), Bits(value)) << "round " << round << " z " << z[k];
        } else {
          ASSERT_EQ(candidate[k], kRedrawCandidate) << "round " << round << " z " << z[k];
        }
      }
      ASSERT_EQ(undecided, nan);
    }
  }
}

// Deviates of many rows side by side, rows of every kind mixed within one vector and
// runs of one row, each with the candidate that its own row's draw gives.
TEST_P(DrawLanesTest, RowsSideBySideAsRowByRow) {
  const double maxDuration = 1e300;
  std::vector<double> mu, sigma, shift;
  std::vector<float> z;
  RandomStream stream;
  for (const std::int32_t run : {1, 3, 10, 1, 1, 17, 2, 5}) {
    for (const Row& row : kRows) {
      for (std::int32_t k = 0; k < run; ++k) {
        mu.push_back(row.mu);
        sigma.push_back(row.sigma);
        shift.push_back(row.shift);
        z.push_back(RandomNormalByTiers(stream));
      }
    }
  }
  const auto n = static_cast<std::int32_t>(z.size());
  std::vector<double> candidate(z.size());
  std::vector<std::int32_t> undecided(z.size());
  undecided.resize(static_cast<std::size_t>(
      TryDrawStepsFastOfRows({mu.data(), sigma.data(), shift.data(), maxDuration}, z.data(),
                             candidate.data(), n, undecided.data())));
  std::vector<std::int32_t> nan;
  for (std::int32_t k = 0; k < n; ++k) {
    double alone = 0.0;
    std::int32_t unused = 0;
    TryDrawStepsFast({mu[k], sigma[k], shift[k], maxDuration}, &z[k], &alone, 1, &unused);
    ASSERT_EQ(Bits(candidate[k]), Bits(alone)) << "deviate " << k;
    if (std::isnan(candidate[k])) nan.push_back(k);
  }
  EXPECT_EQ(undecided, nan);
}

// Whole blocks against the definition, bit for bit, and the stream state after every
// block, for rows that redraw often, rarely or never and for every block length.
TEST_P(DrawLanesTest, BlocksAsTheDefinition) {
  RandomStream stream;
  std::vector<double> values(kDrawBlock);
  for (const Row& row : kRows) {
    if (row.mu > 100.0) continue;  // nearly every draw redrawn: too slow by the definition
    SCOPED_TRACE(row.what);
    for (const std::int32_t count : {0, 1, 2, 3, 9, 17, 100, 255, kDrawBlock}) {
      for (int repeat = 0; repeat < 8; ++repeat) {
        RandomStream reference = stream;
        DrawDurations(stream, {row.mu, row.sigma, row.shift, row.maxDuration}, count,
                      values.data());
        for (std::int32_t i = 0; i < count; ++i) {
          const double expected = RandomSurgeryDurationDefined(reference, row.mu, row.sigma,
                                                               row.shift, row.maxDuration);
          ASSERT_EQ(Bits(values[i]), Bits(expected)) << "count " << count << " value " << i;
        }
        ASSERT_EQ(stream, reference) << "count " << count;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, DrawLanesTest, ::testing::ValuesIn(AvailableLaneTargets()),
                         [](const ::testing::TestParamInfo<std::string>& target) {
                           return target.param;
                         });

TEST(LaneTargetTest, UnknownTargetRefused) {
  EXPECT_THROW(UseLaneTarget("no such target"), std::invalid_argument);
  EXPECT_FALSE(AvailableLaneTargets().empty());
  EXPECT_EQ(CurrentLaneTarget(), AvailableLaneTargets().front());
}

}  // namespace
}  // namespace sampling
