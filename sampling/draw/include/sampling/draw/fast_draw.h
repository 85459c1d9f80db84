#pragma once

#include "sampling/draw/draw_definition.h"
#include "sampling/draw/fast_draw_kernels.h"

namespace sampling {

// A draw's steps through the tiers: the fast one (fast_draw_kernels.h), then the
// precise one, then the definition, each asked only where the one before cannot decide.
// The results are the definition's.

// PolarDeviateDefined, from TryPolarDeviateFast where that decides it.
float PolarDeviateByTiers(float u, float s);

// DrawStepDefined, from TryDrawStepFast or else TryDrawStepPrecise where they decide it.
DrawStep DrawStepByTiers(double mu, double sigma, double shift, double maxDuration, float z,
                         double& value);

}  // namespace sampling
