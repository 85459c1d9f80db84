#include "sampling/block_draw/block_draw.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "draw_fast_lanes.h"
#include "sampling/draw/draw_by_tiers.h"
#include "sampling/draw/draw_fast.h"

namespace sampling {

void DrawDurations(RandomStream& stream, const DrawRow& row, std::int32_t count, double* values) {
  std::array<float, kDrawBlock + kLaneSlack> u;
  std::array<float, kDrawBlock + kLaneSlack> s;
  std::array<std::uint32_t, kDrawBlock + kLaneSlack> stateAfter;
  std::array<float, kDrawBlock + kLaneSlack> z;
  std::array<double, kDrawBlock + kLaneSlack> candidate;
  std::array<std::int32_t, kDrawBlock + kLaneSlack> undecided;
  std::int32_t done = 0;
  while (done < count) {
    // At least as many deviates as values are still wanted, and all the pairs the lanes
    // make on the way: every one is used unless some are redrawn, and the spare ones
    // usually cover those, so that another round is seldom needed.
    const std::int32_t ahead = AcceptedPolarPairs(
        stream.State(), std::min(count - done, kDrawBlock), u.data(), s.data(), stateAfter.data());
    // Each deviate and each step on its own, in vector lanes, none waiting for the one
    // before; the rare undecided ones go through the slower tiers after each stage.
    if (TryPolarDeviatesFast(u.data(), s.data(), z.data(), ahead)) {
      for (std::int32_t k = 0; k < ahead; ++k) {
        if (std::isnan(z[k])) z[k] = PolarDeviateAfterFast(u[k], s[k]);
      }
    }
    const std::int32_t left =
        TryDrawStepsFast(row, z.data(), candidate.data(), ahead, undecided.data());
    for (std::int32_t i = 0; i < left; ++i) {
      const std::int32_t k = undecided[i];
      double value = 0.0;
      candidate[k] =
          DrawStepAfterFast(row, z[k], value) == DrawStep::kKeep ? value : kRedrawCandidate;
    }
    // Kept values are finite; a redraw is +infinity.
    std::int32_t kept = 0;
    const std::int32_t used =
        KeepInOrder(candidate.data(), ahead, values + done, count - done, kept);
    done += kept;
    stream = RandomStream(stateAfter[used - 1]);
  }
}

}  // namespace sampling
