#pragma once

#include <cstdint>

#include "sampling/draw/random_stream.h"

namespace sampling {

// The stream's step is the affine map x -> a x + c modulo 2^32; n steps are the map
// composed n times, again affine, and found by squaring in at most 64 compositions.
// The stream has full period 2^32 (c odd, a = 1 modulo 4), so every state is reached
// from every other.

// The stream after n more uniforms, in O(log n) steps.
inline RandomStream JumpAhead(RandomStream stream, std::uint64_t n) {
  std::uint32_t multiplier = RandomStream::kMultiplier;  // the map of 2^i steps
  std::uint32_t increment = RandomStream::kIncrement;
  std::uint32_t state = stream.State();
  for (; n != 0; n >>= 1) {
    if (n & 1u) state = state * multiplier + increment;
    increment = (multiplier + 1u) * increment;
    multiplier *= multiplier;
  }
  return RandomStream(state);
}

// The uniforms the stream draws from state `from` until it stands at `to`: 0 to
// 2^32 - 1. The map of 2^i steps leaves bits below i as they are and flips bit i (full
// period), so the distance is read a bit at a time, lowest first.
inline std::uint32_t StepsBetween(std::uint32_t from, std::uint32_t to) {
  std::uint32_t multiplier = RandomStream::kMultiplier;
  std::uint32_t increment = RandomStream::kIncrement;
  std::uint32_t steps = 0;
  for (std::uint32_t bit = 1; from != to; bit <<= 1) {
    if ((from ^ to) & bit) {
      from = from * multiplier + increment;
      steps |= bit;
    }
    increment = (multiplier + 1u) * increment;
    multiplier *= multiplier;
  }
  return steps;
}

}  // namespace sampling
