/*
 * Gathers accepted polar pairs from a stream state and turns the draws they make into values.
 * AcceptedDeviates keeps the accepted pairs that fall within a given number of tries and makes
 * their deviates, using the slower function wherever the fast lanes give NaN. DrawCandidatesOfRows
 * makes candidates for deviates that each have their own row. KeptDrawValues and
 * KeptDrawValuesOfRows require deviates that a draw keeps. They throw logic_error if any one turns
 * out to be redrawn.
 */
#include "sampling/block_draw/deviate_stretch.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "draw_fast_lanes.h"
#include "sampling/block_draw/block_draw.h"
#include "sampling/draw/draw_by_tiers.h"
#include "sampling/draw/draw_fast.h"
#include "sampling/draw/stream_jump.h"

namespace sampling {

// One call below asks for at most kDrawBlock pairs and may write kLaneSlack past them, so this
// slack covers one call's overrun.
static_assert(kDeviateStretchSlack >= kDrawBlock + kLaneSlack);

std::int32_t AcceptedDeviates(std::uint32_t from, std::int32_t tries, float* u, float* s, float* z,
                              std::uint32_t* stateAfter) {
  const auto end = 2 * static_cast<std::uint32_t>(tries);  // uniforms from `from`
  std::int32_t size = 0;
  std::uint32_t state = from;
  std::uint32_t offset = 0;
  while (offset < end) {
    // About three tries in four are accepted: asking for half of those left seldom
    // goes far past the end.
    const auto triesLeft = static_cast<std::int32_t>((end - offset) / 2);
    // With tries = 3, end is 6 and the first call asks for clamp(1, 1, kDrawBlock) = 1 pair.
    const std::int32_t wanted = std::clamp(triesLeft / 2, 1, kDrawBlock);
    const std::int32_t got =
        AcceptedPolarPairs(state, wanted, u + size, s + size, stateAfter + size);
    // Offsets count uniforms from `from`, two per try, so a pair ending at offset 6 is the third
    // try; a batch whose last pair is within end is kept whole.
    const std::uint32_t last = StepsBetween(from, stateAfter[size + got - 1]);
    if (last <= end) {
      size += got;
      state = stateAfter[size - 1];
      offset = last;
      continue;
    }
    // Past the end: keep the pairs up to it, found by bisection (the offsets rise).
    std::int32_t inside = 0;
    std::int32_t outside = got - 1;
    // Invariant: pairs before inside end within end, the pair at outside past it; offsets 4, 6, 10
    // with end 6 stop at inside = 2.
    while (outside > inside) {
      const std::int32_t middle = inside + (outside - inside) / 2;
      if (StepsBetween(from, stateAfter[size + middle]) <= end) {
        inside = middle + 1;
      } else {
        outside = middle;
      }
    }
    size += inside;
    break;
  }
  if (TryPolarDeviatesFast(u, s, z, size)) {
    for (std::int32_t k = 0; k < size; ++k) {
      // z != z holds only for NaN, the fast lanes' mark for an undecided deviate.
      if (z[k] != z[k]) z[k] = PolarDeviateAfterFast(u[k], s[k]);
    }
  }
  return size;
}

void KeptDrawValues(const DrawRow& row, const float* z, std::int32_t count, double* values) {
  // count may be at most kSampleBlock.
  std::array<double, kSampleBlock + kLaneSlack> candidate;
  std::array<std::int32_t, kSampleBlock + kLaneSlack> undecided;
  const std::int32_t left = TryDrawStepsFast(row, z, candidate.data(), count, undecided.data());
  for (std::int32_t j = 0; j < left; ++j) {
    const std::int32_t k = undecided[j];
    double value = 0.0;
    candidate[k] =
        DrawStepAfterFast(row, z[k], value) == DrawStep::kKeep ? value : kRedrawCandidate;
  }
  for (std::int32_t k = 0; k < count; ++k) {
    // The negated test also catches NaN, not only a redraw.
    if (!(candidate[k] < kRedrawCandidate)) {
      throw std::logic_error("a deviate taken as kept is redrawn by the row's draw step");
    }
    values[k] = candidate[k];
  }
}

void DrawCandidatesOfRows(const double* mu, const double* sigma, const double* shift,
                          double maxDuration, const float* z, std::int32_t n, double* candidate,
                          std::int32_t* undecided) {
  const std::int32_t left =
      TryDrawStepsFastOfRows({mu, sigma, shift, maxDuration}, z, candidate, n, undecided);
  for (std::int32_t j = 0; j < left; ++j) {
    const std::int32_t k = undecided[j];
    double value = 0.0;
    // A redraw becomes kRedrawCandidate, so any candidate below it is a kept value.
    candidate[k] =
        DrawStepAfterFast({mu[k], sigma[k], shift[k], maxDuration}, z[k], value) == DrawStep::kKeep
            ? value
            : kRedrawCandidate;
  }
}

void KeptDrawValuesOfRows(const double* mu, const double* sigma, const double* shift,
                          double maxDuration, const float* z, std::int32_t n, double* values,
                          std::int32_t* undecided) {
  // The candidates in values at once: the lanes write no further than n.
  DrawCandidatesOfRows(mu, sigma, shift, maxDuration, z, n, values, undecided);
  for (std::int32_t k = 0; k < n; ++k) {
    if (!(values[k] < kRedrawCandidate)) {
      throw std::logic_error("a deviate taken as kept is redrawn by the row's draw step");
    }
  }
}

}  // namespace sampling
