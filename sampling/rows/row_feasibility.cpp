#include "sampling/rows/row_feasibility.h"

#include "sampling/draw/draw_by_tiers.h"
#include "sampling/draw/draw_defined.h"
#include "sampling/numerics/double_kernels.h"
#include "sampling/numerics/extended_float.h"
#include "sampling/numerics/portable_normal_cdf.h"

namespace sampling {
namespace {

// Whether a draw with normal deviate z is kept: through the tiers, which decide as the
// definition does, nearly always in double-double.
bool KeptAt(double mu, double sigma, double shift, double maxDuration, float z) {
  double value = 0.0;
  return DrawStepByTiers({mu, sigma, shift, maxDuration}, z, value) == DrawStep::kKeep;
}

// The keep chance as P(Z < t) for a standard normal Z, or, where no cdf is needed, the
// chance itself (known).
struct ChanceDeviate {
  bool known = false;
  double chance = 0.0;
  double t = 0.0;
};

ChanceDeviate KeepChanceDeviate(double mu, double sigma, double shift, double maxDuration) {
  // Every draw is the same value: test it exactly as a draw would.
  if (sigma == 0.0) return {true, KeptAt(mu, sigma, shift, maxDuration, 0.0f) ? 1.0 : 0.0};
  // The lognormal part must stay below both bounds: x < min(cap, maxDuration - shift).
  const Extended room =
      SubtractExtended(ExtendedFromDouble(maxDuration), ExtendedFromDouble(shift));
  const Extended cap = ExtendedFromDouble(kLogNormalCap);
  const Extended bound = LessExtended(room, cap) ? room : cap;
  if (!LessExtended(Extended{}, bound)) return {true, 0.0};
  // P(mu + |sigma| z < ln bound). The bound, a difference of two doubles below 2^31,
  // rounds to a positive double.
  const double t = (LogDouble(ExtendedToDouble(bound)) - mu) / (sigma < 0.0 ? -sigma : sigma);
  return {false, 0.0, t};
}

// Where t lies far from the deviate of kMinimumKeepChance (about -4.753), the chance's
// side of it is known without the cdf: Phi(-4.7) = 1.30e-6 and Phi(-4.8) = 7.93e-7 are
// 20% away, and PortableNormalCdf is within 1e-12 of Phi.
constexpr double kSurelyEnoughDeviate = -4.7;
constexpr double kSurelyTooFewDeviate = -4.8;

bool ChanceEnough(const ChanceDeviate& c) {
  if (c.known) return !(c.chance < kMinimumKeepChance);
  if (c.t >= kSurelyEnoughDeviate) return true;
  if (c.t < kSurelyTooFewDeviate) return false;
  return !(PortableNormalCdf(c.t) < kMinimumKeepChance);  // NaN too
}

}  // namespace

double KeepChance(double mu, double sigma, double shift, double maxDuration) {
  const ChanceDeviate c = KeepChanceDeviate(mu, sigma, shift, maxDuration);
  return c.known ? c.chance : PortableNormalCdf(c.t);
}

bool KeepChanceAtLeastCdfOf(double mu, double sigma, double shift, double maxDuration,
                            double deviate) {
  const ChanceDeviate c = KeepChanceDeviate(mu, sigma, shift, maxDuration);
  return c.known ? c.chance == 1.0 : c.t >= deviate;
}

bool CanSampleRow(double mu, double sigma, double shift, double maxDuration) {
  if (!ChanceEnough(KeepChanceDeviate(mu, sigma, shift, maxDuration))) return false;
  // A tiny sigma can vanish in rounding (mu + sigma * z == mu), so that every draw is
  // the same value and the chance above says nothing. Draws grow with sigma * z, so a
  // draw is kept for every deviate on one side of a threshold: the draw at the
  // deviate of the minimum chance, on the side of the small draws, decides exactly.
  return KeptAt(mu, sigma, shift, maxDuration,
                sigma > 0.0 ? kMinimumChanceDeviate : -kMinimumChanceDeviate);
}

}  // namespace sampling
