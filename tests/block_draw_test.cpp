// Durations drawn a block at a time against the one-at-a-time definition: the same
// values bit for bit and the same stream state after every block, for rows that
// redraw often, rarely or never and for every block length.
#include "sampling/block_draw.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "sampling/draw_definition.h"
#include "sampling/random_stream.h"

namespace sampling {
namespace {

struct Row {
  const char* what;
  double mu, sigma, shift, maxDuration;
};

const Row kRows[] = {
    {"typical", 4.1, 0.5, 20.0, 1000.0},
    {"tight maximum, many redraws", 5.2, 0.8, 45.0, 200.0},
    {"near the cap", 21.4, 0.3, 0.0, 1e300},
    {"wide sigma, negative durations", -3.0, 3.5, -30.0, 1e300},
    {"sigma 0", 3.0, 0.0, 12.5, 1000.0},
    {"large shift, narrow sigma", 9.0, 1e-3, 3e12, 3.00000001e12},
    {"most draws redrawn", 4.0, 1.0, 0.0, 8.0},
};

TEST(BlockDrawTest, MatchesOneAtATimeWithTheSameState) {
  RandomStream stream;
  std::vector<double> values(kDrawBlock);
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    for (std::int32_t count : {0, 1, 2, 3, 17, 255, kDrawBlock}) {
      for (int repeat = 0; repeat < 8; ++repeat) {
        RandomStream reference = stream;
        DrawDurations(stream, row.mu, row.sigma, row.shift, row.maxDuration, count, values.data());
        for (std::int32_t i = 0; i < count; ++i) {
          const double expected =
              RandomSurgeryDurationExact(reference, row.mu, row.sigma, row.shift, row.maxDuration);
          ASSERT_EQ(std::bit_cast<std::uint64_t>(values[i]), std::bit_cast<std::uint64_t>(expected))
              << "count " << count << " value " << i;
        }
        ASSERT_EQ(stream, reference) << "count " << count;
      }
    }
  }
}

}  // namespace
}  // namespace sampling
