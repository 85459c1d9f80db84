#pragma once

#include <cstdint>

namespace sampling::fit {

// The standard normal quantile for 0 < p < 1: Acklam's rational approximation (relative
// error below 1.2e-9), then one Halley step against the engine's portable normal CDF.
// -infinity and +infinity at 0 and 1, NaN outside.
double NormalQuantile(double p);

// P(Z > z) for a standard normal Z.
double NormalUpperTail(double z);

// E[Z(1:n)], the expected smallest of n independent standard normals, for n >= 1:
// n z phi(z) (1 - Phi(z))^(n-1) integrated by the trapezoid rule on a fixed grid.
double ExpectedNormalMinimum(std::int64_t n);

}  // namespace sampling::fit
