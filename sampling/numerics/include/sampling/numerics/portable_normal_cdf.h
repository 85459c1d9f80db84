#pragma once

namespace sampling {

// P(Z <= t) for a standard normal Z, in double arithmetic of our own (no C library
// erfc), so that every platform decides alike which rows can be sampled. (The figures
// that describe a row use NormalCdf, whose tails matter more than its platform.) Within about 1e-12
// relative where it is above 1e-300; 0 and 1 at the far ends.
double PortableNormalCdf(double t);

}  // namespace sampling
