#pragma once

#include <cstdint>

namespace sampling {

// The cap that every draw's lognormal part must stay below (2^31 - 1).
inline constexpr double kLogNormalCap = 2147483647.0;

// The program's random stream: a 32-bit linear congruential generator, turned into
// standard normal deviates by the polar method and into surgery durations by drawing
// again until a value lies below both bounds. A copy is an independent stream that
// goes on from the same state; the program keeps exactly one, started at 12345.
class RandomStream {
 public:
  static constexpr std::uint32_t kStartState = 12345;

  explicit RandomStream(std::uint32_t state = kStartState) : state_(state) {}

  std::uint32_t State() const { return state_; }

  // Advances the stream; returns the new state / 2^32, in [0, 1), exactly.
  double RandomUniform();

  // One try of the polar method: draws u, then v, and returns whether s = u^2 + v^2,
  // rounded to float, is below 1.
  bool RandomPolarPair(float& u, float& s);

  // A standard normal deviate by the polar method, one per call, rounded to float.
  float RandomNormal();

  // shift + exp(mu + sigma * RandomNormal()) rounded to double, drawn again until the
  // lognormal part is below 2^31 - 1 and the sum below maxDuration. Never returns for
  // a row that cannot be sampled: see CanSampleRow.
  double RandomSurgeryDuration(double mu, double sigma, double shift, double maxDuration);

  friend bool operator==(const RandomStream&, const RandomStream&) = default;

 private:
  std::uint32_t state_;
};

}  // namespace sampling
