#pragma once

#include "sampling/draw/draw_defined.h"

namespace sampling {

// A draw's steps through the tiers, each asked only where the one before cannot decide:
// the fast one (draw_fast.h, alone or in lanes), then the precise one (draw_precise.h),
// then the definition. The results are the definition's. The chain is spelled out here
// only: the block draw asks the AfterFast forms for what its lanes leave undecided.

// PolarDeviateDefined, from TryPolarDeviateFast where that decides it.
float PolarDeviateByTiers(float u, float s);

// DrawStepDefined, from TryDrawStepFast or else TryDrawStepPrecise where they decide it.
DrawStep DrawStepByTiers(const DrawRow& row, float z, double& value);

// The tiers after the fast one, for what it left undecided.
float PolarDeviateAfterFast(float u, float s);
DrawStep DrawStepAfterFast(const DrawRow& row, float z, double& value);

}  // namespace sampling
