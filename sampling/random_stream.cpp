#include "sampling/random_stream.h"

#include "sampling/fast_draw.h"

namespace sampling {

double RandomStream::RandomUniform() {
  state_ = state_ * 134775813u + 1u;
  return static_cast<double>(state_) * 0x1p-32;
}

bool RandomStream::RandomPolarPair(float& u, float& s) {
  u = static_cast<float>(2.0 * RandomUniform() - 1.0);
  const long double v = 2.0 * RandomUniform() - 1.0;
  const long double uWide = u;
  s = static_cast<float>(uWide * uWide + v * v);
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
