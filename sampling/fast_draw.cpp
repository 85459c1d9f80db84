#include "sampling/fast_draw.h"

#include <cmath>

#include "sampling/random_stream.h"

namespace sampling {
namespace {

// Why a result within this relative distance of r decides the float rounding:
// - the exact value R = sqrt(-2 ln(s) / s) * u;
// - double path: glibc's log is within 0.52 ulp (we allow 2 ulp, 2^-51 relative); the
//   division, sqrt and product add 2^-53 each, sqrt halves what it gets:
//   |r / R - 1| <= 2^-52 + 2^-54 + 2^-53 + 2^-53 < 2^-50.8;
// - extended path: logl within 1 ulp (we allow 2^-58), then three roundings of 2^-64:
//   well below 2^-57.
// So R and the extended result both lie within 2^-50.5 of r, inside r * (1 +- 2^-48),
// even after the two bounds below are rounded to double (2^-53 each). When both bounds
// round to the same float, so does everything between them.
constexpr double kMargin = 0x1p-48;

}  // namespace

bool TryPolarDeviateFast(float u, float s, float& z) {
  const double sWide = s;
  const double r = std::sqrt(-2.0 * std::log(sWide) / sWide) * static_cast<double>(u);
  const double slack = std::fabs(r) * kMargin;
  const auto low = static_cast<float>(r - slack);
  const auto high = static_cast<float>(r + slack);
  // Also false for NaN, which s = 0 gives.
  if (!(low == high)) return false;
  z = low;
  return true;
}

float RandomNormalFast() {
  float u = 0.0f;
  float s = 0.0f;
  while (!RandomPolarPair(u, s)) {
  }
  float z = 0.0f;
  return TryPolarDeviateFast(u, s, z) ? z : PolarDeviate(u, s);
}

// The loops of RandomLogNormal and RandomSurgeryDuration, step for step.
long double RandomSurgeryDurationFast(double mu, double sigma, double shift, double maxDuration) {
  while (true) {
    long double x = 0.0L;
    while (true) {
      const long double z = RandomNormalFast();
      x = expl(static_cast<long double>(mu) + static_cast<long double>(sigma) * z);
      if (kLogNormalCap > x) break;
    }
    const long double d = static_cast<long double>(shift) + x;
    if (static_cast<long double>(maxDuration) > d) return d;
  }
}

}  // namespace sampling
