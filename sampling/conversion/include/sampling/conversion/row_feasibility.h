#pragma once

namespace sampling {

// Below this chance of one draw being kept, a row would take more than a million
// draws per sample: it is reported instead of drawn.
inline constexpr double kMinimumKeepChance = 1e-6;

// The chance that one draw of a duration with these parameters lands below
// both the lognormal cap and maxDuration. Exact (0 or 1) when sigma is 0.
double KeepChance(double mu, double sigma, double shift, double maxDuration);

// Whether a row can be sampled in reasonable time; rows that cannot would never end.
bool CanSampleRow(double mu, double sigma, double shift, double maxDuration);

}  // namespace sampling
