/*
 * Picks the default thread count: the hardware's cores, clamped to 1 through 4, or always 1
 * without draw-ahead.
 */
#include <algorithm>
#include <cstdint>

#include "sampling/conversion/instance_conversion.h"
#if SAMPLING_DRAW_AHEAD
#include <thread>
#endif

namespace sampling {

std::int32_t DefaultThreads() {
#if SAMPLING_DRAW_AHEAD
  constexpr unsigned kMostThreads = 4;
  // hardware_concurrency returns 0 when it cannot tell, and the clamp turns that into 1.
  return static_cast<std::int32_t>(
      std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads));
#else
  return 1;
#endif
}

}  // namespace sampling
