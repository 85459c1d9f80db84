#pragma once

// One element of the block draw's stages, in the encoding that draw_lanes.h gives
// them: for the elements after the last full vector, and the whole of a build without
// vector code.
#include <cstdint>
#include <limits>

#include "sampling/draw/fast_draw_kernels.h"
#include "sampling/draw/random_stream.h"

namespace sampling {

inline constexpr float kUndecidedDeviate = std::numeric_limits<float>::quiet_NaN();
inline constexpr double kUndecidedCandidate = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kRedrawCandidate = std::numeric_limits<double>::infinity();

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

SAMPLING_ALWAYS_INLINE float TryPolarDeviateFastOne(float u, float s) {
  float z = kUndecidedDeviate;
  TryPolarDeviateFast(u, s, z);
  return z;
}

SAMPLING_ALWAYS_INLINE double TryDrawStepFastOne(double mu, double sigma, double shift,
                                                 double maxDuration, float z) {
  double value = 0.0;
  switch (TryDrawStepFast(mu, sigma, shift, maxDuration, z, value)) {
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
