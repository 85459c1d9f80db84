#include "sampling/rows/row_feasibility.h"

#include <bit>
#include <cstdint>
#include <limits>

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

// The bound that the lognormal part of a draw must stay below, min(cap, maxDuration -
// shift), exactly; false when it is not positive.
bool LogNormalBound(double shift, double maxDuration, Extended& bound) {
  const Extended room =
      SubtractExtended(ExtendedFromDouble(maxDuration), ExtendedFromDouble(shift));
  const Extended cap = ExtendedFromDouble(kLogNormalCap);
  bound = LessExtended(room, cap) ? room : cap;
  return LessExtended(Extended{}, bound);
}

ChanceDeviate KeepChanceDeviate(double mu, double sigma, double shift, double maxDuration) {
  // Every draw is the same value: test it exactly as a draw would.
  if (sigma == 0.0) return {true, KeptAt(mu, sigma, shift, maxDuration, 0.0f) ? 1.0 : 0.0};
  // The lognormal part must stay below both bounds: x < min(cap, maxDuration - shift).
  Extended bound;
  if (!LogNormalBound(shift, maxDuration, bound)) return {true, 0.0};
  // P(mu + |sigma| z < ln bound). The bound, a difference of two doubles below 2^31,
  // rounds to a positive double.
  const double t = (LogDouble(ExtendedToDouble(bound)) - mu) / (sigma < 0.0 ? -sigma : sigma);
  return {false, 0.0, t};
}

// At most KeepChanceDeviate's t for a bound b > 0 and sigma != 0, without the logarithm:
// for b = m 2^e with m in [1, 2), ln b >= e ln 2, which the products below stay under
// by far more than LogDouble's error (2^-50.5 of |ln b| < 745), and the subtraction and
// the division round monotonically. -infinity for a subnormal b.
double DeviateAtLeast(double b, double mu, double sigma) {
  const auto biased = static_cast<int>((std::bit_cast<std::uint64_t>(b) >> 52) & 0x7FF);
  if (biased == 0) return -std::numeric_limits<double>::infinity();
  const double e = biased - 1023;
  const double logAtLeast = (e >= 0.0 ? e * 0.6931471805 : e * 0.6931471806) - 1e-6;
  return (logAtLeast - mu) / (sigma < 0.0 ? -sigma : sigma);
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
  if (sigma != 0.0) {
    Extended bound;
    if (LogNormalBound(shift, maxDuration, bound) &&
        DeviateAtLeast(ExtendedToDouble(bound), mu, sigma) >= deviate) {
      return true;  // without the logarithm: t is at least that
    }
  }
  const ChanceDeviate c = KeepChanceDeviate(mu, sigma, shift, maxDuration);
  return c.known ? c.chance == 1.0 : c.t >= deviate;
}

bool KeepChanceEnough(double mu, double sigma, double shift, double maxDuration) {
  if (sigma != 0.0) {
    Extended bound;
    if (!LogNormalBound(shift, maxDuration, bound)) return false;
    // Most rows lie far from the edge: their side is known without the logarithm.
    if (DeviateAtLeast(ExtendedToDouble(bound), mu, sigma) >= kSurelyEnoughDeviate) return true;
  }
  return ChanceEnough(KeepChanceDeviate(mu, sigma, shift, maxDuration));
}

bool CanSampleRow(double mu, double sigma, double shift, double maxDuration) {
  if (!KeepChanceEnough(mu, sigma, shift, maxDuration)) return false;
  // A tiny sigma can vanish in rounding (mu + sigma * z == mu), so that every draw is
  // the same value and the chance above says nothing. Draws grow with sigma * z, so a
  // draw is kept for every deviate on one side of a threshold: the draw at the
  // deviate of the minimum chance, on the side of the small draws, decides exactly.
  return KeptAt(mu, sigma, shift, maxDuration, MinimumChanceDraw(sigma));
}

}  // namespace sampling
