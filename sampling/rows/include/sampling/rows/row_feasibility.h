#pragma once

namespace sampling {

// Below this chance of one draw being kept, a row would take more than a million
// draws per sample: it is reported instead of drawn.
inline constexpr double kMinimumKeepChance = 1e-6;

// The standard normal deviate below which lies kMinimumKeepChance of the mass.
inline constexpr float kMinimumChanceDeviate = -4.7534243f;

// The chance that one draw of a duration with these parameters lands below
// both the lognormal cap and maxDuration. Exact (0 or 1) when sigma is 0.
double KeepChance(double mu, double sigma, double shift, double maxDuration);

// Whether KeepChance is at least Phi(deviate), Phi the standard normal cdf, decided
// without the cdf: a quick test that a row keeps enough draws.
bool KeepChanceAtLeastCdfOf(double mu, double sigma, double shift, double maxDuration,
                            double deviate);

// Whether a row can be sampled in reasonable time; rows that cannot would never end.
// The same decision as the definition's: KeepChance not below kMinimumKeepChance and the
// draw at kMinimumChanceDeviate (its negative for a negative sigma) kept by
// DrawStepDefined; computed mostly in double, with the cdf only near the threshold.
bool CanSampleRow(double mu, double sigma, double shift, double maxDuration);

// CanSampleRow's two tests apart, for a caller that knows the draw's verdict another
// way: whether KeepChance is enough, and the deviate whose draw must be kept.
bool KeepChanceEnough(double mu, double sigma, double shift, double maxDuration);
inline float MinimumChanceDraw(double sigma) {
  return sigma > 0.0 ? kMinimumChanceDeviate : -kMinimumChanceDeviate;
}

}  // namespace sampling
