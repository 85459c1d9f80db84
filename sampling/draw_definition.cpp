/*
 * Reference draws in long double: RandomSurgeryDurationExact takes deviates from
 * RandomNormalExact, which retries polar pairs until s is below 1 and hands them to PolarDeviate,
 * and redraws whenever DrawStepExact rejects the deviate.
 */
#include "sampling/draw_definition.h"

#include <cmath>

namespace sampling {

float PolarDeviate(float u, float s) {
  const long double uWide = u;
  const long double sWide = s;
  return static_cast<float>(sqrtl(-2.0L * logl(sWide) / sWide) * uWide);
}

DrawStep DrawStepExact(double mu, double sigma, double shift, double maxDuration, float z,
                       double& value) {
  // expl gives +inf past the extended range, which fails the cap test.
  const long double x = expl(static_cast<long double>(mu) + static_cast<long double>(sigma) * z);
  // Written as a negated comparison so that a NaN x redraws as well.
  if (!(kLogNormalCap > x)) return DrawStep::kRedraw;
  const long double d = static_cast<long double>(shift) + x;
  if (!(static_cast<long double>(maxDuration) > d)) return DrawStep::kRedraw;
  // The sum is formed in long double and rounded to double only once, here.
  value = static_cast<double>(d);
  return DrawStep::kKeep;
}

float RandomNormalExact(RandomStream& stream) {
  float u = 0.0f;
  float s = 0.0f;
  while (!stream.RandomPolarPair(u, s)) {
  }
  return PolarDeviate(u, s);
}

double RandomSurgeryDurationExact(RandomStream& stream, double mu, double sigma, double shift,
                                  double maxDuration) {
  while (true) {
    const float z = RandomNormalExact(stream);
    double value = 0.0;
    if (DrawStepExact(mu, sigma, shift, maxDuration, z, value) == DrawStep::kKeep) return value;
  }
}

}  // namespace sampling
