#include "sampling/draw/random_stream.h"

#include "sampling/draw/fast_draw.h"

namespace sampling {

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
