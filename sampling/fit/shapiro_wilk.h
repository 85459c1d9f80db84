#pragma once

#include <span>

namespace sampling::fit {

// The largest sample the test is defined for (Royston's approximation).
inline constexpr std::size_t kShapiroWilkMaxSize = 5000;

// The Shapiro-Wilk W of the ascending values and its p-value by Royston's algorithm
// (AS R94): NaN for fewer than 3 or more than 5000 values, or when all are equal.
struct ShapiroWilkResult {
  double w;
  double pValue;
};
ShapiroWilkResult ShapiroWilk(std::span<const double> sorted);

}  // namespace sampling::fit
