/*
 * Each draw goes through tiers: the fast tier first, then the precise one, then the defined
 * extended-precision step, each tried only when the one before is undecided.
 */
#include "sampling/draw/draw_by_tiers.h"

#include "sampling/draw/draw_fast.h"
#include "sampling/draw/draw_precise.h"

namespace sampling {

// The polar deviate has no precise tier, so after the fast tier it goes straight to the defined
// form.
float PolarDeviateAfterFast(float u, float s) { return PolarDeviateDefined(u, s); }

DrawStep DrawStepAfterFast(const DrawRow& row, float z, double& value) {
  const DrawStep step = TryDrawStepPrecise(row, z, value);
  return step == DrawStep::kUndecided ? DrawStepDefined(row, z, value) : step;
}

float PolarDeviateByTiers(float u, float s) {
  float z = 0.0f;
  return TryPolarDeviateFast(u, s, z) ? z : PolarDeviateAfterFast(u, s);
}

DrawStep DrawStepByTiers(const DrawRow& row, float z, double& value) {
  const DrawStep step = TryDrawStepFast(row, z, value);
  return step == DrawStep::kUndecided ? DrawStepAfterFast(row, z, value) : step;
}

}  // namespace sampling
