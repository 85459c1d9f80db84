#include "sampling/row_feasibility.h"

#include <cmath>

#include "sampling/random_stream.h"

namespace sampling {
namespace {

// The standard normal deviate below which lies kMinimumKeepChance of the mass.
constexpr float kMinimumChanceDeviate = -4.7534243f;

// Whether a draw with normal deviate z is kept, in the sampler's own arithmetic.
bool KeptAt(double mu, double sigma, double shift, double maxDuration, float z) {
  const long double x = expl(static_cast<long double>(mu) +
                             static_cast<long double>(sigma) * static_cast<long double>(z));
  return kLogNormalCap > x && static_cast<long double>(maxDuration) > shift + x;
}

}  // namespace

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
  if (KeepChance(mu, sigma, shift, maxDuration) < kMinimumKeepChance) return false;
  // A tiny sigma can vanish in rounding (mu + sigma * z == mu), so that every draw is
  // the same value and the chance above says nothing. Draws grow with sigma * z, so a
  // draw is kept for every deviate on one side of a threshold: the draw at the
  // deviate of the minimum chance, on the side of the small draws, decides exactly.
  return KeptAt(mu, sigma, shift, maxDuration,
                sigma > 0.0 ? kMinimumChanceDeviate : -kMinimumChanceDeviate);
}

}  // namespace sampling
