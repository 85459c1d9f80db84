#include "sampling/random_stream.h"

#include <bit>

#include "sampling/fast_draw.h"

namespace sampling {

double RandomStream::RandomUniform() {
  state_ = state_ * 134775813u + 1u;
  return static_cast<double>(state_) * 0x1p-32;
}

// u = 2U - 1 = a 2^-31 and v = m 2^-31 with integers |a|, |m| <= 2^31, so
// u^2 + v^2 = (a^2 + m^2) 2^-62 exactly: the wide sum needs no rounding, and s is that
// integer rounded once to float.
bool RandomStream::RandomPolarPair(float& u, float& s) {
  u = static_cast<float>(2.0 * RandomUniform() - 1.0);  // exact in double, rounded once
  const std::int64_t a = static_cast<std::int64_t>(static_cast<double>(u) * 0x1p31);
  RandomUniform();
  const std::int64_t m = static_cast<std::int64_t>(state_) - (std::int64_t{1} << 31);
  const std::uint64_t sum = static_cast<std::uint64_t>(a * a) + static_cast<std::uint64_t>(m * m);
  // Round to 24 significant bits, ties to even.
  std::uint64_t kept = sum;
  int dropped = 0;
  if (sum >> 24) {
    dropped = 63 - std::countl_zero(sum) - 23;
    kept = sum >> dropped;
    const std::uint64_t rest = sum & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    if (rest > half || (rest == half && (kept & 1u))) ++kept;
  }
  // kept * 2^(dropped - 62): kept and the power of two are exact floats, and so is
  // their product (s >= 2^-62 when not 0).
  const float scale = std::bit_cast<float>(static_cast<std::uint32_t>(dropped - 62 + 127) << 23);
  s = static_cast<float>(kept) * scale;
  return s < 1.0f;
}

float RandomStream::RandomNormal() {
  float u = 0.0f;
  float s = 0.0f;
  while (!RandomPolarPair(u, s)) {
  }
  return PolarDeviateFast(u, s);
}

// The loops of the lognormal part and of the duration: each failed test draws a
// fresh deviate.
double RandomStream::RandomSurgeryDuration(double mu, double sigma, double shift,
                                           double maxDuration) {
  while (true) {
    const float z = RandomNormal();
    double value = 0.0;
    if (DrawStepFast(mu, sigma, shift, maxDuration, z, value) == DrawStep::kKeep) return value;
  }
}

}  // namespace sampling
