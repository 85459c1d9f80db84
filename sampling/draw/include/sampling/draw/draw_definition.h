#pragma once

#include "sampling/draw/random_stream.h"

namespace sampling {

// The steps of a draw one at a time, exactly as they define every digit: each step in
// the Extended type (64-bit significand, IEEE rounding), exp and ln correctly rounded
// (see docs/arithmetic.md). The fast path in fast_draw.cpp decides the same steps in
// double and asks these where it cannot.

// sqrt(-2 ln(s) / s) * u, each operation rounded to Extended, then to float.
float PolarDeviate(float u, float s);

enum class DrawStep { kKeep, kRedraw, kUndecided };

// What one deviate z makes of a draw: x = exp(mu + sigma z) must lie below the cap of
// 2^31 - 1 and shift + x below maxDuration, all in Extended; a kept draw gives value,
// shift + x rounded to double. Never kUndecided.
DrawStep DrawStepExact(double mu, double sigma, double shift, double maxDuration, float z,
                       double& value);

// RandomStream::RandomNormal and RandomSurgeryDuration taken through the steps above
// only: the reference that the fast path is tested against.
float RandomNormalExact(RandomStream& stream);
double RandomSurgeryDurationExact(RandomStream& stream, double mu, double sigma, double shift,
                                  double maxDuration);

}  // namespace sampling
