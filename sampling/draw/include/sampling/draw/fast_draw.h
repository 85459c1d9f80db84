#pragma once

#include "sampling/draw/draw_definition.h"

namespace sampling {

// sqrt(-2 ln(s) / s) * u rounded to float, as PolarDeviate gives it, computed in double.
// Returns false, leaving z alone, when the double result is too close to a rounding
// boundary of float to decide it; the caller then asks PolarDeviate.
bool TryPolarDeviateFast(float u, float s, float& z);

// PolarDeviate, from TryPolarDeviateFast where that decides it.
float PolarDeviateFast(float u, float s);

// DrawStepExact's outcome and value, decided in double-double where the error bounds
// allow; kUndecided otherwise.
DrawStep TryDrawStepFast(double mu, double sigma, double shift, double maxDuration, float z,
                         double& value);

// DrawStepExact, from TryDrawStepFast or else TryDrawStepPrecise where they decide it.
DrawStep DrawStepFast(double mu, double sigma, double shift, double maxDuration, float z,
                      double& value);

}  // namespace sampling
