#include "sampling/conversion/stream_use.h"

namespace sampling {

// Found a bit at a time: the lowest k + 1 bits of the state go round every 2^(k + 1)
// steps, and a jump of 2^k steps keeps the lowest k bits and flips bit k. Each jump is
// state * a + c, squared with every bit.
std::uint32_t StreamPosition(std::uint32_t state) {
  std::uint32_t position = 0;
  std::uint32_t reached = 0;
  std::uint32_t multiplier = RandomStream::kMultiplier;
  std::uint32_t increment = RandomStream::kIncrement;
  for (int bit = 0; bit < 32; ++bit) {
    if (((reached ^ state) >> bit) & 1u) {
      reached = reached * multiplier + increment;
      position |= std::uint32_t{1} << bit;
    }
    increment *= multiplier + 1;
    multiplier *= multiplier;
  }
  return position;
}

std::uint32_t UniformsBetween(std::uint32_t from, std::uint32_t to) {
  return StreamPosition(to) - StreamPosition(from);
}

}  // namespace sampling
