#pragma once
// The fit's elementary functions and sums, from the engine's own kernels only, so that
// every estimate and figure has the same digits on every platform.

#include <cstddef>
#include <limits>
#include <span>

#include "sampling/numerics/double_kernels.h"
#include "sampling/numerics/extended_float.h"

namespace sampling::fit {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ln x for x > 0 (within 2^-50.5 relative); -infinity for 0, NaN below.
inline double Log(double x) {
  if (x > 0.0 && x < kInfinity) return LogDouble(x);
  if (x == 0.0) return -kInfinity;
  return x > 0.0 ? kInfinity : kNaN;
}

// exp a within 2^-62 relative for |a| <= 600; 0 below, infinity above.
inline double Exp(double a) {
  if (a < -600.0) return 0.0;
  if (a > 600.0) return kInfinity;
  return ExpDoubleDouble(a, 0.0).hi;
}

// exp a - 1 without the cancellation near a = 0.
inline double ExpMinusOne(double a) {
  if (a < -600.0) return -1.0;
  if (a > 600.0) return kInfinity;
  const DoubleDouble e = ExpDoubleDouble(a, 0.0);
  return (e.hi - 1.0) + e.lo;
}

// sqrt x through the engine's exact Extended square root.
inline double Sqrt(double x) {
  if (!(x > 0.0)) return x == 0.0 ? 0.0 : kNaN;
  return ExtendedToDouble(SqrtExtended(ExtendedFromDouble(x)));
}

// A sum in the order the terms come, with Neumaier's compensation.
class CompensatedSum {
 public:
  void Add(double term) {
    const double t = sum_ + term;
    if ((sum_ < 0.0 ? -sum_ : sum_) >= (term < 0.0 ? -term : term)) {
      compensation_ += (sum_ - t) + term;
    } else {
      compensation_ += (term - t) + sum_;
    }
    sum_ = t;
  }
  double Value() const { return sum_ + compensation_; }

 private:
  double sum_ = 0.0;
  double compensation_ = 0.0;
};

inline double Mean(std::span<const double> values) {
  CompensatedSum sum;
  for (const double v : values) sum.Add(v);
  return sum.Value() / static_cast<double>(values.size());
}

// The central moments of values about mean with divisor n: m2, m3.
struct CentralMoments {
  double m2 = 0.0;
  double m3 = 0.0;
};

inline CentralMoments MomentsAbout(std::span<const double> values, double mean) {
  CompensatedSum s2;
  CompensatedSum s3;
  for (const double v : values) {
    const double d = v - mean;
    s2.Add(d * d);
    s3.Add(d * d * d);
  }
  const auto n = static_cast<double>(values.size());
  return {s2.Value() / n, s3.Value() / n};
}

}  // namespace sampling::fit
