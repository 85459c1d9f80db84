#include "sampling/conversion/row_feasibility.h"

#include "sampling/draw/draw_definition.h"
#include "sampling/numerics/double_kernels.h"
#include "sampling/numerics/extended_float.h"
#include "sampling/numerics/portable_normal_cdf.h"

namespace sampling {
namespace {

// The standard normal deviate below which lies kMinimumKeepChance of the mass.
constexpr float kMinimumChanceDeviate = -4.7534243f;

// Whether a draw with normal deviate z is kept, in the sampler's own arithmetic.
bool KeptAt(double mu, double sigma, double shift, double maxDuration, float z) {
  double value = 0.0;
  return DrawStepDefined(mu, sigma, shift, maxDuration, z, value) == DrawStep::kKeep;
}

}  // namespace

double KeepChance(double mu, double sigma, double shift, double maxDuration) {
  // Every draw is the same value: test it exactly as a draw would.
  if (sigma == 0.0) return KeptAt(mu, sigma, shift, maxDuration, 0.0f) ? 1.0 : 0.0;
  // The lognormal part must stay below both bounds: x < min(cap, maxDuration - shift).
  const Extended room =
      SubtractExtended(ExtendedFromDouble(maxDuration), ExtendedFromDouble(shift));
  const Extended cap = ExtendedFromDouble(kLogNormalCap);
  const Extended bound = LessExtended(room, cap) ? room : cap;
  if (!LessExtended(Extended{}, bound)) return 0.0;
  // P(mu + |sigma| z < ln bound) for a standard normal z. The bound, a difference of
  // two doubles below 2^31, rounds to a positive double.
  const double t = (LogDouble(ExtendedToDouble(bound)) - mu) / (sigma < 0.0 ? -sigma : sigma);
  return PortableNormalCdf(t);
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
