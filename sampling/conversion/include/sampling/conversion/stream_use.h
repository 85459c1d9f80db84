#pragma once

#include <cstdint>

#include "sampling/draw/random_stream.h"

namespace sampling {

// How many uniforms the run's stream (StreamKind::kRun) has drawn since it started, for
// the notice that it has come round: after 2^32 uniforms its samples repeat. Kept beside
// the program's RandomStream for as long as that stream lives (RunBatch).
struct StreamUse {
  std::uint64_t uniforms = 0;
  bool toldCameRound = false;  // ConversionObserver::StreamCameRound has been called
};

// Uniforms in 2^32 steps: one round of the stream.
inline constexpr std::uint64_t kStreamRound = std::uint64_t{1} << 32;

// The number of uniforms that take the stream from state `from` to state `to`, modulo
// 2^32 (the stream visits every state once a round).
std::uint32_t UniformsBetween(std::uint32_t from, std::uint32_t to);
// The number of uniforms that take the stream from state 0 to state: UniformsBetween(a, b)
// is StreamPosition(b) - StreamPosition(a), modulo 2^32.
std::uint32_t StreamPosition(std::uint32_t state);

}  // namespace sampling
