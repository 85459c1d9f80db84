#pragma once

namespace sampling {

// The standard normal distribution in double precision, for describing rows; never
// used to draw. From the C library's erfc, exp and log. Relative accuracy, wherever
// the result is a normal double: NormalCdf is erfc's few ulps plus about x^2 ulps
// from rounding its argument; NormalQuantile's x gives back p that closely.

// P(Z < x).
double NormalCdf(double x);

// The x with P(Z < x) = p, for 0 < p < 1; -inf at 0, +inf at 1, NaN outside [0, 1].
double NormalQuantile(double p);

// ln(P(Z < x) / phi(x)), the log of the Mills ratio at -x; finite for every finite x.
double LogMillsRatio(double x);

}  // namespace sampling
