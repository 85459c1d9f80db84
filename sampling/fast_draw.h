#pragma once

namespace sampling {

// sqrt(-2 ln(s) / s) * u rounded to float, as PolarDeviate gives it, computed in double.
// Returns false, leaving z alone, when the double result is too close to a rounding
// boundary of float to decide it; the caller then asks PolarDeviate.
bool TryPolarDeviateFast(float u, float s, float& z);

// RandomNormal, with the deviate from TryPolarDeviateFast where that decides it.
float RandomNormalFast();

// RandomSurgeryDuration on RandomNormalFast: the same value and the same advance of the
// random stream, draw for draw.
long double RandomSurgeryDurationFast(double mu, double sigma, double shift, double maxDuration);

}  // namespace sampling
