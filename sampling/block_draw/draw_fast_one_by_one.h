#pragma once

// One element of the block draw's stages at a time, in the encoding that
// draw_fast_lanes.h gives them: the plain form the lanes are tested against, and the
// stages of rows the lanes do not take.
#include <cstdint>

#include "sampling/draw/draw_fast.h"
#include "sampling/draw/random_stream.h"

namespace sampling {

// AcceptedPolarPairs one try at a time; exactly count written.
inline std::int32_t AcceptedPolarPairsOneByOne(std::uint32_t state, std::int32_t count, float* u,
                                               float* s, std::uint32_t* stateAfter) {
  RandomStream generator(state);
  // Every try written, the rejected ones overwritten by the next: no branch on the
  // outcome.
  for (std::int32_t k = 0; k < count;) {
    const bool inside = RandomPolarPair(generator, u[k], s[k]);
    stateAfter[k] = generator.State();
    k += inside ? 1 : 0;
  }
  return count;
}

inline float TryPolarDeviateFastOne(float u, float s) {
  float z = kUndecidedDeviate;
  TryPolarDeviateFast(u, s, z);
  return z;
}

inline double TryDrawStepFastOne(const DrawRow& row, float z) {
  double value = 0.0;
  switch (TryDrawStepFast(row, z, value)) {
    case DrawStep::kKeep:
      return value;
    case DrawStep::kRedraw:
      return kRedrawCandidate;
    case DrawStep::kUndecided:
      break;
  }
  return kUndecidedCandidate;
}

// KeepInOrder one candidate at a time.
inline std::int32_t KeepInOrderOneByOne(const double* candidate, std::int32_t n, double* values,
                                        std::int32_t wanted, std::int32_t& kept) {
  std::int32_t k = 0;
  std::int32_t done = 0;
  for (; k < n && done < wanted; ++k) {
    values[done] = candidate[k];
    done += candidate[k] < kRedrawCandidate ? 1 : 0;
  }
  kept = done;
  return k;
}

}  // namespace sampling
