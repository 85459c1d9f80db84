/*
 * Both draw pairs come from two templates, each instantiated once with the defined functions and
 * once with the tiered ones. RandomNormalWith repeats RandomPolarPair until it accepts a pair and
 * turns that u and s into a deviate; RandomSurgeryDurationWith feeds deviates from the matching
 * normal draw to the matching step until the step keeps one. Every rejected pair and deviate still
 * advances the caller's stream.
 */
#include "oracles/one_at_a_time_draw.h"

#include "sampling/draw/draw_by_tiers.h"
#include "sampling/draw/draw_defined.h"

namespace sampling {
namespace {

template <class Deviate>
float RandomNormalWith(RandomStream& stream, Deviate deviate) {
  float u = 0.0f;
  float s = 0.0f;
  // The body is empty: only the accepted pair's u and s reach the deviate.
  while (!RandomPolarPair(stream, u, s)) {
  }
  return deviate(u, s);
}

// Each failed test draws a fresh deviate.
template <class Normal, class Step>
double RandomSurgeryDurationWith(RandomStream& stream, double mu, double sigma, double shift,
                                 double maxDuration, Normal normal, Step step) {
  while (true) {
    const float z = normal(stream);
    double value = 0.0;
    if (step(DrawRow{mu, sigma, shift, maxDuration}, z, value) == DrawStep::kKeep) return value;
  }
}

}  // namespace

float RandomNormalDefined(RandomStream& stream) {
  return RandomNormalWith(stream, PolarDeviateDefined);
}

float RandomNormalByTiers(RandomStream& stream) {
  return RandomNormalWith(stream, PolarDeviateByTiers);
}

double RandomSurgeryDurationDefined(RandomStream& stream, double mu, double sigma, double shift,
                                    double maxDuration) {
  return RandomSurgeryDurationWith(stream, mu, sigma, shift, maxDuration, RandomNormalDefined,
                                   DrawStepDefined);
}

double RandomSurgeryDurationByTiers(RandomStream& stream, double mu, double sigma, double shift,
                                    double maxDuration) {
  return RandomSurgeryDurationWith(stream, mu, sigma, shift, maxDuration, RandomNormalByTiers,
                                   DrawStepByTiers);
}

}  // namespace sampling
