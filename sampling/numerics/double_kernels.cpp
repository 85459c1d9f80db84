#include "sampling/numerics/double_kernels.h"

namespace sampling {
namespace {

constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;

}  // namespace

// x = 2^k f with f in [1/sqrt2, sqrt2), ln f = 2 atanh t with t = (f - 1) / (f + 1):
// - f - 1 is exact (Sterbenz), f + 1 and the quotient round once each: t within
//   2^-52 relative, and ln f within 1.02 * 2^-52 (|t| <= 0.1716, where
//   t atanh'(t) / atanh(t) <= 1.02);
// - atanh t = t (1 + w/3 + w^2/5 + ...), w = t^2 <= 0.02944: the series to w^10 leaves
//   a tail below 2^-55 relative to the correction 2 t w P(w), itself below 0.0099 of
//   2t, and its evaluation's few roundings count 0.0099 * 2^-50 < 2^-56; the final sum
//   rounds once: ln f within 2^-51.4 relative;
// - for k != 0, |ln x| >= |k| ln2 / 2 >= |ln f|: adding k ln2 in two parts rounds twice
//   more (2^-53 of |ln x| each) plus 2^-85: ln x within 2^-50.5 relative.
double LogDouble(double x) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  int k = static_cast<int>((bits >> 52) & 0x7FF);
  if (k == 0) {  // subnormal: scale into the normal range, exactly
    bits = std::bit_cast<std::uint64_t>(x * 0x1p64);
    k = static_cast<int>((bits >> 52) & 0x7FF) - 64;
  }
  k -= 1023;
  double f = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFu) | 0x3FF0000000000000u);
  if (f > kSqrt2) {
    f *= 0.5;
    ++k;
  }
  const double t = (f - 1.0) / (f + 1.0);
  const double w = t * t;
  // 1/3 + w/5 + ... + w^9/21.
  double p = 1.0 / 21.0;
  p = p * w + 1.0 / 19.0;
  p = p * w + 1.0 / 17.0;
  p = p * w + 1.0 / 15.0;
  p = p * w + 1.0 / 13.0;
  p = p * w + 1.0 / 11.0;
  p = p * w + 1.0 / 9.0;
  p = p * w + 1.0 / 7.0;
  p = p * w + 1.0 / 5.0;
  p = p * w + 1.0 / 3.0;
  const double twoT = 2.0 * t;
  const double logF = twoT + twoT * (w * p);
  const auto kk = static_cast<double>(k);
  return kk * kLn2High + (kk * kLn2Low + logF);
}

}  // namespace sampling
