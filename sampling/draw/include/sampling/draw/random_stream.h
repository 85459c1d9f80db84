#pragma once

#include <bit>
#include <cstdint>

namespace sampling {

// The program's random stream: a 32-bit linear congruential generator of uniforms. The
// draws over it are free functions: RandomPolarPair below, the block draw
// (block_draw.h) that turns the pairs into normal deviates and those into surgery
// durations. A copy is an independent stream that goes on from the same state; the
// program keeps exactly one, started at 12345.
class RandomStream {
 public:
  static constexpr std::uint32_t kStartState = 12345;
  // Each step: state = state * kMultiplier + kIncrement, modulo 2^32.
  static constexpr std::uint32_t kMultiplier = 134775813u;
  static constexpr std::uint32_t kIncrement = 1u;

  explicit RandomStream(std::uint32_t state = kStartState) : state_(state) {}

  std::uint32_t State() const { return state_; }

  // Advances the stream; returns the new state / 2^32, in [0, 1), exactly.
  double RandomUniform();

  friend bool operator==(const RandomStream&, const RandomStream&) = default;

 private:
  std::uint32_t state_;
};

inline double RandomStream::RandomUniform() {
  state_ = state_ * kMultiplier + kIncrement;
  return static_cast<double>(state_) * 0x1p-32;
}

// One try of the polar method: draws u, then v, and returns whether s = u^2 + v^2,
// rounded to float, is below 1.
// u = 2U - 1 = a 2^-31 and v = m 2^-31 with integers |a|, |m| <= 2^31, so
// u^2 + v^2 = (a^2 + m^2) 2^-62 exactly: the wide sum needs no rounding, and s is that
// integer rounded once to float.
inline bool RandomPolarPair(RandomStream& stream, float& u, float& s) {
  u = static_cast<float>(2.0 * stream.RandomUniform() - 1.0);  // exact in double, rounded once
  const std::int64_t a = static_cast<std::int64_t>(static_cast<double>(u) * 0x1p31);
  stream.RandomUniform();
  const std::int64_t m = static_cast<std::int64_t>(stream.State()) - (std::int64_t{1} << 31);
  const std::uint64_t sum = static_cast<std::uint64_t>(a * a) + static_cast<std::uint64_t>(m * m);
  // Round to 24 significant bits, ties to even. The one branch is nearly always taken:
  // the sum is below 2^24 only when both are tiny.
  std::uint64_t kept = sum;
  int dropped = 0;
  if (sum >> 24) [[likely]] {
    dropped = 63 - std::countl_zero(sum) - 23;
    kept = sum >> dropped;
    const std::uint64_t rest = sum & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    kept += static_cast<std::uint64_t>((rest > half) | ((rest == half) & (kept & 1u)));
  }
  // kept * 2^(dropped - 62): kept and the power of two are exact floats, and so is
  // their product (s >= 2^-62 when not 0).
  const float scale = std::bit_cast<float>(static_cast<std::uint32_t>(dropped - 62 + 127) << 23);
  s = static_cast<float>(kept) * scale;
  return s < 1.0f;
}

}  // namespace sampling
