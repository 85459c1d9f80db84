#include "sampling/row_feasibility.h"

#include <cmath>

#include "sampling/random_stream.h"

namespace sampling {

double KeepChance(double mu, double sigma, double shift, double maxDuration) {
  const long double muWide = mu;
  if (sigma == 0.0) {
    // Every draw is the same value: test it exactly as a draw would.
    const long double x = expl(muWide);
    const bool kept = kLogNormalCap > x && static_cast<long double>(maxDuration) > shift + x;
    return kept ? 1.0 : 0.0;
  }
  // The lognormal part must stay below both bounds: x < min(cap, maxDuration - shift).
  const long double room = static_cast<long double>(maxDuration) - shift;
  const long double bound = room < kLogNormalCap ? room : kLogNormalCap;
  if (!(bound > 0.0L)) return 0.0;
  // P(mu + |sigma| z < ln bound) for a standard normal z.
  const long double t = (logl(bound) - muWide) / fabsl(static_cast<long double>(sigma));
  return static_cast<double>(0.5L * erfcl(-t / sqrtl(2.0L)));
}

bool CanSampleRow(double mu, double sigma, double shift, double maxDuration) {
  return KeepChance(mu, sigma, shift, maxDuration) >= kMinimumKeepChance;
}

}  // namespace sampling
