/*
 * Computes the polar deviate and the keep-or-redraw step entirely in 80-bit long double, rounding
 * to float or double only at the end; the static_assert stops a build whose long double is
 * narrower.
 */
#include "x87_definition.h"

#include <cfloat>
#include <cmath>

static_assert(LDBL_MANT_DIG == 64, "the 1.0 definition needs the 80-bit x87 long double");

namespace x87 {

float PolarDeviateDefined(float u, float s) {
  const long double uWide = u;
  const long double sWide = s;
  return static_cast<float>(sqrtl(-2.0L * logl(sWide) / sWide) * uWide);
}

int DrawStep(double mu, double sigma, double shift, double maxDuration, float z, double& value) {
  const long double x = expl(static_cast<long double>(mu) + static_cast<long double>(sigma) * z);
  // The negated comparison also rejects a NaN x.
  if (!(2147483647.0L > x)) return 0;
  const long double d = static_cast<long double>(shift) + x;
  if (!(static_cast<long double>(maxDuration) > d)) return 0;
  value = static_cast<double>(d);
  return 1;
}

}  // namespace x87
