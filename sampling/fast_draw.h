#pragma once

namespace sampling {

// sqrt(-2 ln(s) / s) * u rounded to float, as PolarDeviate gives it, computed in double.
// Returns false, leaving z alone, when the double result is too close to a rounding
// boundary of float to decide it; the caller then asks PolarDeviate.
bool TryPolarDeviateFast(float u, float s, float& z);

// RandomNormal, with the deviate from TryPolarDeviateFast where that decides it.
float RandomNormalFast();

// exp(a) as hi + lo for |a| <= 600, within 2^-63 relative (the bound is derived in
// fast_draw.cpp).
struct DoubleDouble {
  double hi;
  double lo;
};
DoubleDouble ExpDoubleDouble(long double a);

enum class DrawStep { kKeep, kRedraw, kUndecided };

// What one deviate z makes of a draw: x = expl(mu + sigma z) must lie below the cap of
// 2^31 - 1 and shift + x below maxDuration; a kept draw gives value, shift + x in
// extended precision rounded to double. Decided in double-double where the error
// bounds allow; kUndecided otherwise.
DrawStep TryDrawStepFast(double mu, double sigma, double shift, double maxDuration, float z,
                         double& value);

// The same step the way RandomSurgeryDuration takes it: the definition.
DrawStep DrawStepExtended(double mu, double sigma, double shift, double maxDuration, float z,
                          double& value);

// RandomSurgeryDuration rounded to double, as its caller rounds it: the same value and
// the same advance of the random stream, draw for draw. The lognormal part and its
// tests run in double-double where an error bound decides them, otherwise as
// RandomSurgeryDuration runs them.
double RandomSurgeryDurationFast(double mu, double sigma, double shift, double maxDuration);

}  // namespace sampling
