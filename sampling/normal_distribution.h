#pragma once

namespace sampling {

// P(Z <= t) for a standard normal Z, in double arithmetic of our own (no C library
// erfc), so that every platform makes the same decisions with it. Within about 1e-12
// relative where it is above 1e-300; 0 and 1 at the far ends.
double NormalCdf(double t);

}  // namespace sampling
