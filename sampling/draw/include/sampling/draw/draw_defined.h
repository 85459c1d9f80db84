#pragma once

namespace sampling {

// The steps of a draw one at a time, exactly as they define every digit: each step in
// the Extended type (64-bit significand, IEEE rounding), exp and ln correctly rounded
// (see docs/arithmetic.md). The fast and precise tiers decide the same steps in double
// and double-double and ask these where they cannot.

// One row's parameters of a draw: x = exp(mu + sigma z) must lie below the cap and
// shift + x below maxDuration.
struct DrawRow {
  double mu = 0.0;
  double sigma = 0.0;
  double shift = 0.0;
  double maxDuration = 0.0;
};

// sqrt(-2 ln(s) / s) * u, each operation rounded to Extended, then to float.
float PolarDeviateDefined(float u, float s);

// The cap that every draw's lognormal part must stay below (2^31 - 1).
inline constexpr double kLogNormalCap = 2147483647.0;

enum class DrawStep { kKeep, kRedraw, kUndecided };

// What one deviate z makes of a draw: x = exp(mu + sigma z) must lie below the cap of
// 2^31 - 1 and shift + x below maxDuration, all in Extended; a kept draw gives value,
// shift + x rounded to double. Never kUndecided.
DrawStep DrawStepDefined(const DrawRow& row, float z, double& value);

}  // namespace sampling
